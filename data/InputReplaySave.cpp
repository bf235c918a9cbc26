// The replay section of a save file, read and written beside the other save
// sections.
#include "data/InputReplaySave.h"

#include "core/input/InputReplay.h"
#include "data/SaveStream.h"

namespace {

constexpr uint8_t REPLAY_SECTION_HAS_DATA = 1;
constexpr int32_t REPLAY_MIN_ENTRY_BYTES = 2;  // code byte and a one-byte value

}  // namespace

bool SaveReplayState(const InputReplay& /*replay*/, SaveStream& stream) {
  stream.WriteByte(0);
  return true;
}

bool LoadReplayState(InputReplay& replay, SaveStream& stream) {
  uint8_t flag = 0;
  if (!stream.ReadByte(flag)) return false;
  if (flag != REPLAY_SECTION_HAS_DATA) return true;
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  // The count comes from the file: one the rest of the stream cannot hold is
  // damage, found before anything is allocated for it.
  const int64_t bytesLeft = static_cast<int64_t>(stream.End()) - stream.Position();
  if (count < 0 || count > bytesLeft / REPLAY_MIN_ENTRY_BYTES) {
    stream.SetOverrun();
    return false;
  }
  replay.codes.assign(count, 0);
  replay.values.assign(count, 0);
  for (int32_t i = 0; i < count; ++i) {
    if (!stream.ReadByte(replay.codes[i])) return false;
    if (replay.codes[i] >= REPLAY_CODE_SEED_MARKER) {
      if (!stream.ReadInt32(replay.values[i])) return false;
    } else {
      uint8_t buttons = 0;
      if (!stream.ReadByte(buttons)) return false;
      replay.values[i] = buttons;
    }
  }
  return true;
}
