// The window icon: a picture beside the game, else a small built-in one.
#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/PlatformWindow.h"
#include "platform/image/ImageDecode.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr const char* ICON_FILE_NAMES[] = {"Game.png", "icon.png"};
constexpr int ICON_MAX_SIDE = 1024;
constexpr int BUILT_IN_ICON_SIDE = 32;

// A picture larger than an icon is passed over by its header's size, before
// it is decoded; a decoder that makes another size from the data is not
// followed either.
bool LoadIconFile(const char* path, IconPixels* icon) {
  std::vector<uint8_t> bytes;
  ImageSize declared;
  if (!ReadImageFile(path, bytes) || !ReadImageSize(bytes.data(), bytes.size(), &declared) ||
      declared.width > ICON_MAX_SIDE || declared.height > ICON_MAX_SIDE) {
    return false;
  }
  DecodedImage image;
  if (!DecodeImage(bytes.data(), bytes.size(), &image)) return false;
  if (image.width > ICON_MAX_SIDE || image.height > ICON_MAX_SIDE) return false;
  icon->width = image.width;
  icon->height = image.height;
  icon->argb = std::move(image.pixels);
  return true;
}

// A rounded blue tile with a light frame: enough to tell the window apart.
IconPixels MakeBuiltInIcon() {
  IconPixels icon{BUILT_IN_ICON_SIDE, BUILT_IN_ICON_SIDE, {}};
  icon.argb.resize(static_cast<size_t>(BUILT_IN_ICON_SIDE) * BUILT_IN_ICON_SIDE);
  for (int y = 0; y < BUILT_IN_ICON_SIDE; ++y) {
    for (int x = 0; x < BUILT_IN_ICON_SIDE; ++x) {
      const int edge = std::min(std::min(x, y), std::min(BUILT_IN_ICON_SIDE - 1 - x, BUILT_IN_ICON_SIDE - 1 - y));
      const bool corner = (x < 2 || x > BUILT_IN_ICON_SIDE - 3) && (y < 2 || y > BUILT_IN_ICON_SIDE - 3);
      const bool frame = edge < 3;
      const uint32_t red = frame ? 0xE0 : 0x20;
      const uint32_t green = frame ? 0xE8 : 0x50;
      const uint32_t blue = frame ? 0xF0 : static_cast<uint32_t>(0xA0 + y * 2);
      const uint32_t alpha = corner ? 0 : 0xFF;
      icon.argb[static_cast<size_t>(y) * BUILT_IN_ICON_SIDE + x] = alpha << 24 | red << 16 | green << 8 | blue;
    }
  }
  return icon;
}

}  // namespace

IconPixels LoadWindowIcon() {
  IconPixels icon;
  for (const char* name : ICON_FILE_NAMES) {
    if (LoadIconFile(name, &icon)) return icon;
  }
  return MakeBuiltInIcon();
}

void ApplyWindowIcon() {
  if (gWindow.window == nullptr) return;
  IconPixels icon = LoadWindowIcon();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.argb.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(gWindow.window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace platform_window

void PlatformSetWindowIcon(int32_t /*iconId: the game has one icon*/) {
  platform_window::gWindow.iconWanted = true;
  platform_window::ApplyWindowIcon();
}
