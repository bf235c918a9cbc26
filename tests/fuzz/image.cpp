// An image file, decoded by the decoder its first bytes choose.
#include "platform/image/ImageDecode.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  DecodedImage image;
  DecodeImage(data, size, &image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
