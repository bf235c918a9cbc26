// The player's save section (the player, its followers and both trails),
// read into a fresh player at the save-format version the input names
// (fuzz::SplitSaveSection).
#include "data/SaveStream.h"
#include "map/Game_Player.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_Player player{CharacterDefaultsOnly{}};
  player.LoadState(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
