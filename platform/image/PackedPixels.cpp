#include "platform/image/PackedPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t PACKED_LITERAL = 0u << 30;
constexpr uint32_t PACKED_RUN = 1u << 30;
constexpr uint32_t PACKED_ROWS = 2u << 30;
constexpr uint32_t PACKED_KIND_MASK = 3u << 30;
constexpr uint32_t PACKED_COUNT_MASK = ~PACKED_KIND_MASK;
// Shorter runs stay in a literal: as a run they would cost as much or more.
constexpr int32_t PACKED_MIN_RUN = 4;

uint32_t KindOf(uint32_t header) { return header & PACKED_KIND_MASK; }
uint32_t CountOf(uint32_t header) { return header & PACKED_COUNT_MASK; }

bool RunStartsAt(const uint32_t* row, int32_t x, int32_t width) {
  if (x + PACKED_MIN_RUN > width) return false;
  for (int32_t i = 1; i < PACKED_MIN_RUN; ++i) {
    if (row[x + i] != row[x]) return false;
  }
  return true;
}

// At most width + 1 words: a literal costs one word more than its pixels and
// is followed by a run (of PACKED_MIN_RUN or more, which costs two) or the
// row's end.
void PackRow(const uint32_t* row, int32_t width, PixelWords& words) {
  int32_t x = 0;
  while (x < width) {
    int32_t end = x;
    while (end < width && !RunStartsAt(row, end, width)) ++end;
    if (end > x) {
      words.push_back(PACKED_LITERAL | static_cast<uint32_t>(end - x));
      words.insert(words.end(), row + x, row + end);
      x = end;
    }
    if (x == width) break;
    const uint32_t value = row[x];
    while (end < width && row[end] == value) ++end;
    words.push_back(PACKED_RUN | static_cast<uint32_t>(end - x));
    words.push_back(value);
    x = end;
  }
}

void CopyPlain(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height, PixelWords& words) {
  words.clear();
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    words.insert(words.end(), row, row + width);
  }
}

}  // namespace

bool PackPixels(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height, PixelWords& words) {
  const std::size_t plainSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Reserved, not written: only the pages the packed form fills are touched,
  // and a fallback writes the plain pixels into the same room.
  words.clear();
  words.reserve(plainSize);
  const uint32_t* previous = nullptr;
  std::size_t repeatAt = SIZE_MAX;  // the row repeat that the next equal row extends
  for (int32_t y = 0; y < height; ++y) {
    // A row that might not fit ends the packing: the plain form is as small.
    if (words.size() + static_cast<std::size_t>(width) + 1 > plainSize) {
      CopyPlain(pixels, stride, width, height, words);
      return false;
    }
    const uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    if (previous != nullptr && std::equal(row, row + width, previous)) {
      if (repeatAt == SIZE_MAX) {
        repeatAt = words.size();
        words.push_back(PACKED_ROWS);
      }
      ++words[repeatAt];
      continue;
    }
    PackRow(row, width, words);
    previous = row;
    repeatAt = SIZE_MAX;
  }
  if (words.size() >= plainSize) {
    CopyPlain(pixels, stride, width, height, words);
    return false;
  }
  words.shrink_to_fit();
  return true;
}

void UnpackPixels(const PixelWords& words, int32_t width, int32_t height, uint32_t* out) {
  const std::size_t rowSize = static_cast<std::size_t>(std::max(width, 0));
  const uint32_t* end = out + rowSize * static_cast<std::size_t>(std::max(height, 0));
  uint32_t* at = out;
  std::size_t i = 0;
  while (i < words.size() && at < end) {
    const uint32_t header = words[i++];
    if (KindOf(header) == PACKED_ROWS) {
      for (uint32_t r = 0; r < CountOf(header) && at >= out + rowSize && at + rowSize <= end; ++r, at += rowSize) {
        std::memcpy(at, at - rowSize, rowSize * sizeof(uint32_t));
      }
      continue;
    }
    const std::size_t count = std::min<std::size_t>(CountOf(header), static_cast<std::size_t>(end - at));
    if (KindOf(header) == PACKED_RUN && i < words.size()) {
      at = std::fill_n(at, count, words[i++]);
    } else if (KindOf(header) == PACKED_LITERAL && count <= words.size() - i) {
      at = std::copy_n(words.data() + i, count, at);
      i += count;
    } else {
      break;
    }
  }
}
