// A map file.
#include <vector>

#include "data/Game_MapData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A map without stored layers is made at its header's size from a few bytes:
// at the game's cap, three layers of 2^24 cells, 192 MB written per input.
// Larger sizes run the same code on more cells.
constexpr int64_t FUZZ_MAP_MAX_CELLS = 1 << 16;

void Read(const uint8_t* data, size_t size) {
  Game_MapData map;
  map.LoadFromBytes(std::vector<uint8_t>(data, data + size), "Fuzzed.mps", "Fuzzed.mps", FUZZ_MAP_MAX_CELLS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
