#pragma once
// Decoding a file once under each of two fill patterns of the memory made
// unfilled (UnfilledMemory.h): a decoder that writes every byte of the
// picture it shows gives the same pixels under both, or refuses the file
// under both. A picture that changes with the pattern shows memory its
// decoder never wrote.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/image/ImageDecode.h"
#include "platform/image/UnfilledMemory.h"

namespace test_support {

// Every bit differs between them, and neither is the zero of a fresh page.
inline constexpr int32_t UNFILLED_PATTERNS[2] = {0xA5, 0x5A};

using ImageDecoder = bool (*)(const uint8_t* bytes, std::size_t size, DecodedImage* image);

struct PatternDecode {
  bool shown = false;
  DecodedImage image;      // under the first pattern
  std::string difference;  // empty when both patterns give the same
};

// What differs between two decodes of one file; empty when nothing does.
inline std::string DescribeDifference(const PatternDecode& first, const PatternDecode& second) {
  if (first.shown != second.shown) return "shown under one fill pattern and refused under the other";
  if (!first.shown) return "";
  const DecodedImage& a = first.image;
  const DecodedImage& b = second.image;
  char text[160];
  if (a.width != b.width || a.height != b.height || a.hasAlpha != b.hasAlpha) {
    std::snprintf(text, sizeof text, "%dx%d%s under one fill pattern, %dx%d%s under the other", a.width, a.height,
                  a.hasAlpha ? " with alpha" : "", b.width, b.height, b.hasAlpha ? " with alpha" : "");
    return text;
  }
  // Compared whole first: a picture may be of millions of pixels.
  if (std::equal(a.pixels.begin(), a.pixels.end(), b.pixels.begin())) return "";
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] == b.pixels[i]) continue;
    const std::size_t width = static_cast<std::size_t>(a.width);
    std::snprintf(text, sizeof text, "pixel %zu, %zu is 0x%08X under fill 0x%02X and 0x%08X under fill 0x%02X",
                  i % width, i / width, a.pixels[i], static_cast<unsigned>(UNFILLED_PATTERNS[0]), b.pixels[i],
                  static_cast<unsigned>(UNFILLED_PATTERNS[1]));
    return text;
  }
  return "";
}

// Decodes the file under each pattern, the memory made meanwhile filled
// with it; no pattern after.
inline PatternDecode DecodeUnderTwoPatterns(const uint8_t* bytes, std::size_t size, ImageDecoder decode = DecodeImage) {
  PatternDecode decodes[2];
  for (int32_t i = 0; i < 2; ++i) {
    SetUnfilledPattern(UNFILLED_PATTERNS[i]);
    decodes[i].shown = decode(bytes, size, &decodes[i].image);
    SetUnfilledPattern(-1);
  }
  decodes[0].difference = DescribeDifference(decodes[0], decodes[1]);
  return std::move(decodes[0]);
}

}  // namespace test_support
