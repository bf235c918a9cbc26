// The window icon: a PNG beside the game, else a small built-in picture.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr const char* ICON_FILE_NAMES[] = {"Game.png", "icon.png"};
constexpr int ICON_MAX_SIDE = 1024;
constexpr int BUILT_IN_ICON_SIDE = 32;

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

bool LoadIconFile(const char* path, IconPixels* icon) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  if (image.width < 1 || image.height < 1 || image.width > ICON_MAX_SIDE || image.height > ICON_MAX_SIDE) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  icon->width = static_cast<int>(image.width);
  icon->height = static_cast<int>(image.height);
  icon->rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, icon->rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// A rounded blue tile with a light frame: enough to tell the window apart.
IconPixels MakeBuiltInIcon() {
  IconPixels icon{BUILT_IN_ICON_SIDE, BUILT_IN_ICON_SIDE, {}};
  icon.rgba.resize(static_cast<size_t>(BUILT_IN_ICON_SIDE) * BUILT_IN_ICON_SIDE * 4);
  for (int y = 0; y < BUILT_IN_ICON_SIDE; ++y) {
    for (int x = 0; x < BUILT_IN_ICON_SIDE; ++x) {
      const int edge = std::min(std::min(x, y), std::min(BUILT_IN_ICON_SIDE - 1 - x, BUILT_IN_ICON_SIDE - 1 - y));
      const bool corner = (x < 2 || x > BUILT_IN_ICON_SIDE - 3) && (y < 2 || y > BUILT_IN_ICON_SIDE - 3);
      uint8_t* p = &icon.rgba[(static_cast<size_t>(y) * BUILT_IN_ICON_SIDE + x) * 4];
      const bool frame = edge < 3;
      p[0] = frame ? 0xE0 : 0x20;
      p[1] = frame ? 0xE8 : 0x50;
      p[2] = frame ? 0xF0 : static_cast<uint8_t>(0xA0 + y * 2);
      p[3] = corner ? 0 : 0xFF;
    }
  }
  return icon;
}

}  // namespace

void ApplyWindowIcon() {
  if (gWindow.window == nullptr) return;
  IconPixels icon;
  bool loaded = false;
  for (const char* name : ICON_FILE_NAMES) {
    if ((loaded = LoadIconFile(name, &icon))) break;
  }
  if (!loaded) icon = MakeBuiltInIcon();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(gWindow.window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace platform_window

void PlatformSetWindowIcon(int32_t /*iconId: the game has one icon*/) {
  platform_window::gWindow.iconWanted = true;
  platform_window::ApplyWindowIcon();
}
