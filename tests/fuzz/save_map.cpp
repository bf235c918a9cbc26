// The map's save section with its events, at the save-format version the
// input names (fuzz::SplitSaveSection).
#include "map/Game_Map.h"
#include "save/SaveStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_Map map;
  map.LoadState(stream, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
