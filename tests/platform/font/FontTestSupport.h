#pragma once
// Shared by the font tests: a back buffer to draw on, pixel read-back, and
// the tiny test font added as a private font once per test program.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "tools/fixture/TinyFont.h"

namespace font_test {

inline constexpr char TINY_FAMILY[] = "Tiny Test Square";

// The tiny font's file, written and added on first use, removed at exit.
inline const std::string& TinyFontPath() {
  struct File {
    std::string path =
        (std::filesystem::temp_directory_path() / ("tiny_font_" + std::to_string(getpid()) + ".ttf")).string();
    File() {
      tiny_font::WriteTinyFont(path, TINY_FAMILY);
      PlatformAddPrivateFont(path);
    }
    ~File() { std::filesystem::remove(path); }
  };
  static const File file;
  return file.path;
}

// A black back buffer of the size, drawing state back to plain.
inline void FreshCanvas(int32_t width, int32_t height) {
  PlatformResizeBackBuffer(width, height);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  PlatformClearDrawScreen();
}

inline uint32_t Pixel(int32_t x, int32_t y) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  return view.pixels[static_cast<size_t>(y) * view.stride + x] & 0x00FFFFFF;
}

struct Box {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;  // one past
  int32_t bottom = 0;
  bool Empty() const { return right <= left; }
};

// Bounds of the pixels that are not black.
inline Box InkBox() {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  Box box{view.width, view.height, 0, 0};
  for (int32_t y = 0; y < view.height; ++y) {
    for (int32_t x = 0; x < view.width; ++x) {
      if ((view.pixels[static_cast<size_t>(y) * view.stride + x] & 0x00FFFFFF) == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.right == 0) return Box{};
  return box;
}

}  // namespace font_test
