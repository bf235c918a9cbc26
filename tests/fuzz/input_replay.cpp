// The input replay's save section, then played back to its end.
#include "core/input/InputReplay.h"
#include "data/InputReplaySave.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Frames played from a loaded replay; runs are at most 249 frames long.
constexpr int PLAYBACK_FRAME_LIMIT = 4096;

void Read(const uint8_t* data, size_t size) {
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  InputReplay replay;
  if (!LoadReplayState(replay, stream)) return;
  bool keys[8] = {};
  for (int frame = 0; frame < PLAYBACK_FRAME_LIMIT && !gReplayEnded; ++frame) {
    replay.Play(keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6], keys[7]);
  }
  gReplayEnded = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
