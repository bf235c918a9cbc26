// Screenshots the real program wrote in a behaviour test, decoded for pixel checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/ImageDecode.h"
#include "tools/fixture/GameRunner.h"

// The screenshot NAME in the game folder; no pixels when it is missing or cannot be decoded.
inline DecodedImage ReadScreenshot(const std::string& folder, const std::string& name) {
  DecodedImage image;
  const std::string png = fixture::ReadGameFile(folder, name).value_or("");
  if (!DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &image)) image = DecodedImage();
  return image;
}

// The colour at (X, Y) as 0xRRGGBB.
inline uint32_t PixelAt(const DecodedImage& image, int32_t x, int32_t y) {
  return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] & 0xFFFFFF;
}
