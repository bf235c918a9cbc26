// The map's save section (scroll, layers, tile images and flags, and every
// event's character record), read into a save snapshot's map at the
// save-format version the input names (fuzz::SplitSaveSection).
#include "data/SaveStream.h"
#include "map/Game_Map.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The game's bound of 2^24 cells a layer takes seconds per input under the
// sanitizers; a smaller one reaches the same checks.
constexpr int64_t FUZZ_MAP_MAX_CELLS = 1 << 16;

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_Map snapshot;
  snapshot.LoadState(stream, false, FUZZ_MAP_MAX_CELLS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
