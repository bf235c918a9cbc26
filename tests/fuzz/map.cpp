// A map file.
#include <vector>

#include "data/Game_MapData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  Game_MapData map;
  map.LoadFromBytes(std::vector<uint8_t>(data, data + size), "Fuzzed.mps", "Fuzzed.mps");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
