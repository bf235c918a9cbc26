#pragma once
// The mixer's inner parts, shared by the sound operations, the device and
// the MIDI synthesizer. Everything here is guarded by MixerLock(): the
// device's callback holds it while it mixes.
//
// A voice reads its sound's frames in play order (a loop's jump from the end
// back to the start is made by the reader, at the exact frame) and keeps the
// two frames around its position; the position between them is a 32-bit
// fraction, advanced by step = frequency / output rate per output frame, and
// the output is the straight line between the two frames.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/sound/SoundDecoder.h"

namespace platform_sound {

inline constexpr int32_t DEFAULT_MIXER_RATE = 48000;
inline constexpr uint64_t FRACTION_ONE = uint64_t{1} << 32;

struct SoundData {
  int32_t rate = 0;
  int32_t channels = 0;
  int64_t length = -1;     // frames, -1 unknown
  std::vector<float> pcm;  // decoded whole, interleaved
  SoundBytes compressed;   // or the file, decoded while playing
};

struct Voice {
  static constexpr int32_t BLOCK_FRAMES = 1024;

  bool playing = false;
  bool looping = false;
  bool ending = false;  // the last frame was read; the voice stops past it
  std::unique_ptr<SoundDecoder> stream;
  std::vector<float> block;  // stereo frames in play order
  int32_t blockPos = 0;
  int32_t blockLen = 0;
  int64_t blockStart = 0;  // source index of block[0]
  int64_t readIndex = 0;   // the next source frame the reader takes
  float previous[2] = {0.0f, 0.0f};
  float current[2] = {0.0f, 0.0f};
  int64_t previousIndex = 0;
  int64_t currentIndex = 0;
  uint64_t fraction = 0;
  float gain = 0.0f;
};

struct Sound {
  std::shared_ptr<SoundData> data;
  std::vector<Voice> voices;
  int32_t nextVoice = 0;
  int32_t lastVoice = -1;
  int32_t frequency = -1;  // -1: the data's own rate
  int32_t volume = 255;
  float gain = 1.0f;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;      // 0: the end of the data
  int64_t resumeIndex = 0;  // where a play that does not start over begins
};

// A voice fed by a callback (movie audio).
struct StreamVoice {
  int32_t rate = 0;
  int32_t (*fill)(void* user, float* stereo, int32_t frames) = nullptr;
  void* user = nullptr;
  bool paused = true;
  float gain = 1.0f;
  std::vector<float> block;
  int32_t blockPos = 0;
  int32_t blockLen = 0;
  float previous[2] = {0.0f, 0.0f};
  float current[2] = {0.0f, 0.0f};
  uint64_t fraction = 0;
  bool primed = false;
};

// Renders extra sources into the mix (the MIDI synthesizer): adds frames
// stereo frames to out.
using MixerRenderHook = void (*)(float* out, int32_t frames, int32_t rate);

struct Mixer {
  std::mutex lock;
  HandleTable<Sound> sounds{HANDLE_KIND_SOUND};
  std::vector<std::unique_ptr<StreamVoice>> streamVoices;  // id = index + 1; null when closed
  MixerRenderHook renderHook = nullptr;
  int32_t rate = DEFAULT_MIXER_RATE;
  bool olderCurve = false;
  std::vector<float> scratch;
};

Mixer& GetMixer();

// Starts a voice of sound at a source frame; false when nothing can be read.
bool StartVoice(Sound& sound, Voice& voice, int64_t frame, bool looping);
// Mixes every playing voice, stream voice and the hook into out (cleared
// first). The caller holds the lock.
void MixLocked(float* out, int32_t frames);

}  // namespace platform_sound
