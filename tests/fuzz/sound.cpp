// A sound file, recognised by its content and loaded both ways (decoded
// whole and kept for streaming), then played looping through the mixer so
// that the streaming decoder reads, wraps and seeks.
#include "platform/PlatformSound.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t FRAMES = 4096;

void Read(const uint8_t* data, size_t size) {
  for (const int32_t mode : {SOUND_LOAD_DECODE_WHOLE, SOUND_LOAD_KEEP_COMPRESSED}) {
    PlatformSetSoundLoadMode(mode);
    const int32_t handle = PlatformLoadSound(data, size, 1);
    if (handle <= 0) continue;
    PlatformSetSoundLoopStartSamples(handle, 7);
    PlatformSetSoundLoopEndSamples(handle, 3000);
    PlatformSetSoundFrequency(handle, 96000);
    PlatformPlaySound(handle, PLAY_TYPE_LOOP);
    static float out[2 * FRAMES];
    PlatformMixerRender(out, FRAMES);
    PlatformGetSoundLength(handle);
    PlatformDeleteSound(handle);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
