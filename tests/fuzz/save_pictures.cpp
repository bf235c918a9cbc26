// The picture list's save section, read into a save snapshot's list (no
// images loaded) at the save-format version the input names
// (fuzz::SplitSaveSection).
#include "data/SaveStream.h"
#include "presentation/Game_Pictures.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_Pictures snapshot;
  snapshot.LoadState(stream, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
