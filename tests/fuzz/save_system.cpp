// The game-system record's save section, read into a save snapshot's record
// at the save-format version the input names (fuzz::SplitSaveSection).
#include "core/Game_System.h"
#include "data/Game_SystemSave.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_System snapshot;
  LoadSystemState(snapshot, stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
