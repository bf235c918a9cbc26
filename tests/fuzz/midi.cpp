// A standard MIDI file: its header, tracks and tempo map, time lookups
// through that map, and a song the reader takes played a second through the
// synthesizer as the device pulls it (a song that holds the player shows as
// the fuzzer's timeout).
#include <vector>

#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t DEVICE_FRAMES = 1024;
constexpr int32_t PULLS = 48000 / DEVICE_FRAMES;

void Play(const uint8_t* data, size_t size) {
  if (!PlatformMidiIsLoaded() && PlatformMidiLoad(fuzz::GameFolder()) != 0) return;
  if (PlatformMidiAddSong(1, data, size) != 0 || PlatformMidiPlay(1, 0, 0) != 0) return;
  std::vector<float> out(2 * DEVICE_FRAMES);
  for (int32_t pull = 0; pull < PULLS; ++pull) {
    PlatformMixerRender(out.data(), DEVICE_FRAMES);
    PlatformMidiGetStatus();
  }
  PlatformMidiClearSongs();
}

void Read(const uint8_t* data, size_t size) {
  MidiFileInfo info;
  if (!PlatformReadMidiFile(data, size, &info)) return;
  for (const int64_t tick : {int64_t{0}, info.totalTicks / 2, info.totalTicks, info.totalTicks + 1000}) {
    PlatformMidiMsToTick(info, PlatformMidiTickToMs(info, tick));
  }
  Play(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
