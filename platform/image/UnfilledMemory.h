#pragma once
// Memory made at a size and left as the allocator hands it over: the words
// of a picture (PixelWords) and the decoders' scratch blocks. Whoever makes
// it writes every byte before it is read. Where the tests are built, such a
// block can be made filled with a pattern the tests choose, so that a
// picture showing a byte its decoder never wrote differs from one pattern to
// the next; the program's own build has no pattern and fills nothing.
#include <cstddef>
#include <cstdint>
#include <memory>

// Fills the block with the chosen pattern, if any.
void MarkUnfilled(void* at, std::size_t bytes);

// Where the tests are built only: the byte every block made from now on is
// filled with, or -1 for none (as at start).
void SetUnfilledPattern(int32_t pattern);

// A scratch block of count bytes, not filled.
inline std::unique_ptr<uint8_t[]> MakeUnfilledBytes(std::size_t count) {
  auto bytes = std::make_unique_for_overwrite<uint8_t[]>(count);
  MarkUnfilled(bytes.get(), count);
  return bytes;
}
