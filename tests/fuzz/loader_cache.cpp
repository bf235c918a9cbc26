// The loader's cache: the paths it lists for a library's file name.
#include <string_view>

#include "platform/system/OptionalLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  const std::string_view cache(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"libfluidsynth.so.3", "libc.so.6", "a"}) FindLibraryInLoaderCache(cache, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
