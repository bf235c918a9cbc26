#pragma once
// What a refused picture's decode costs, as the image fuzz target judges it:
// how far the decode raised the resident memory of a process built without
// the sanitizers (tests/fuzz/plain_decode_growth.cpp). AddressSanitizer
// marks a shadow of an eighth of each large block as it is made and as it is
// freed, touched or not, and a measure inside its process cannot tell that
// from the decoder's own pages: a refused picture made at 8192 x 8192 and
// never written costs its 32 MiB of shadow, an untouched block of 1 GiB hides
// 100 MiB touched beside it. A decode that stays within the bound here (its
// growth, the shadow with it, and the bytes of the blocks it made, which
// cover memory reused from earlier decodes) is within it there too, and is
// not run again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct DecodeGrowth {
  bool shown = false;
  // In bytes; -1 where the kernel's high-water mark cannot be reset.
  int64_t growth = -1;
  // Why the process without the sanitizers gave no measure; empty when it
  // gave one or was not needed.
  std::string failure;
};

// Decodes the bytes here, and again in the process without the sanitizers
// when the growth here or the bytes made pass PICTURE_REFUSED_MOST_GROWTH.
// A picture shown is not measured there.
DecodeGrowth MeasureRefusedDecode(const uint8_t* data, std::size_t size);

// The process without the sanitizers alone: decoding the bytes, or (blocks
// given, as "MIB:TOUCHED") making blocks of MIB MiB, the first TOUCHED MiB
// of each touched, all kept past the measure.
DecodeGrowth RunWithoutSanitizers(const uint8_t* data, std::size_t size, const std::vector<std::string>& blocks = {});

}  // namespace test_support
