// A standard MIDI file: its header, tracks and tempo map, and time lookups
// through that map.
#include "platform/PlatformMidi.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  MidiFileInfo info;
  if (!PlatformReadMidiFile(data, size, &info)) return;
  for (const int64_t tick : {int64_t{0}, info.totalTicks / 2, info.totalTicks, info.totalTicks + 1000}) {
    PlatformMidiMsToTick(info, PlatformMidiTickToMs(info, tick));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
