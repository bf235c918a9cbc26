// The icon list of the BasicData folder: its lines turned into icon numbers
// and paths.
#include <string_view>

#include "presentation/FontCache.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  ParseIconList(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
