// A standard MIDI file, read for its tempo map, length and positions.
#include "platform/PlatformMidi.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  MidiFileInfo info;
  if (!PlatformReadMidiFile(data, size, &info)) return;
  const int64_t length = PlatformMidiTickToMs(info, info.totalTicks);
  PlatformMidiMsToTick(info, length / 2);
  PlatformMidiMsToTick(info, 0x7FFFFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
