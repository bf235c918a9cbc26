// An image file, decoded by the decoder its first bytes choose, the size its
// header declares read as well: a shown picture is of that size. A refused
// picture costs what its data decoded: one whose decode raised the resident
// memory of a process built without the sanitizers by more than
// PICTURE_REFUSED_MOST_GROWTH (tests/support/RefusedDecodeGrowth.h) is a
// finding, and ends the run so that the fuzzer keeps the input. A picture
// that is shown is exempt.
#include <cstdio>
#include <cstdlib>

#include "platform/image/ImageDecode.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RefusedDecodeGrowth.h"
#include "tests/support/ResidentGrowth.h"
#include "tests/support/UnfilledPatterns.h"

namespace {

using test_support::PICTURE_REFUSED_MOST_GROWTH;

// The size a header declares, read without decoding (as the window icon
// reads it), is the size its decoder makes of a picture it shows.
void CheckDeclaredSize(const uint8_t* data, size_t size, const DecodedImage& image) {
  ImageSize declared;
  if (!ReadImageSize(data, size, &declared)) return;
  if (declared.width != image.width || declared.height != image.height) {
    std::fprintf(stderr, "the header declares %lld x %lld, the decoder made %d x %d\n",
                 static_cast<long long>(declared.width), static_cast<long long>(declared.height), image.width,
                 image.height);
    std::abort();
  }
}

// Whether the picture is shown, the same under both fill patterns of the
// memory made unfilled: one that changes with them shows bytes its decoder
// never wrote, and ends the run.
bool ShownAlikeUnderBothFills(const uint8_t* data, size_t size) {
  const test_support::PatternDecode decoded = test_support::DecodeUnderTwoPatterns(data, size);
  if (decoded.shown) CheckDeclaredSize(data, size, decoded.image);
  if (decoded.difference.empty()) return decoded.shown;
  std::fprintf(stderr, "a picture of %zu bytes shows memory its decoder never wrote: %s\n", size,
               decoded.difference.c_str());
  std::abort();
}

void Read(const uint8_t* data, size_t size) {
  if (ShownAlikeUnderBothFills(data, size)) return;
  const test_support::DecodeGrowth decode = test_support::MeasureRefusedDecode(data, size);
  if (!decode.failure.empty()) {
    std::fprintf(stderr, "a refused picture of %zu bytes, decoded without the sanitizers: %s\n", size,
                 decode.failure.c_str());
    std::abort();
  }
  if (decode.growth > PICTURE_REFUSED_MOST_GROWTH) {
    std::fprintf(stderr, "a refused picture of %zu bytes raised the resident memory by %lld MiB (at most %lld)\n", size,
                 static_cast<long long>(decode.growth >> 20),
                 static_cast<long long>(PICTURE_REFUSED_MOST_GROWTH >> 20));
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
