// The one audio device: SDL pulls stereo float frames from the mixer at the
// device's rate. Tests either pull frames themselves or, with
// GAME_TEST_AUDIO, have each flipped frame mix 1/60 s into a WAV file.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/PlatformFile.h"
#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/sound/Mixer.h"
#include "platform/window/PlatformHooks.h"

using namespace platform_sound;

namespace {

// Frames per callback asked of SDL; the device may use its own size.
constexpr int32_t DEVICE_BUFFER_FRAMES = 1024;
constexpr int32_t TEST_FRAMES_PER_SECOND = 60;
// A test run keeps at most ten minutes of its output.
constexpr size_t TEST_AUDIO_MAX_FRAMES = size_t{48000} * 600;

// 0 while no device is open; both closing paths reset it.
SDL_AudioDeviceID gDevice = 0;
bool gShutdownHandlerAdded = false;
// Interleaved 16-bit stereo samples gathered per flipped frame and written out by WriteTestAudio
// at shutdown.
std::vector<int16_t> gTestAudio;

// Runs on SDL's audio thread. length is in bytes, so dividing by two 4-byte floats gives stereo
// frames: 8192 bytes are 1024 frames. The mixer lock keeps the main thread's changes to rate and
// voices out while mixing.
void Callback(void* /*user*/, Uint8* stream, int length) {
  Mixer& mixer = GetMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  MixLocked(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds a 44-byte WAV header: a RIFF size of 36 plus the data bytes, a 16-byte fmt chunk for
// 2-channel 16-bit PCM (byte rate rate * 4, so 192000 at 48000 Hz, block align 4), then the data
// chunk and the samples.
void WriteTestAudio() {
  const std::string& path = PlatformGetTestSettings().audioPath;
  if (path.empty()) return;
  const uint32_t rate = static_cast<uint32_t>(PlatformMixerRate());
  const uint32_t dataBytes = static_cast<uint32_t>(gTestAudio.size() * sizeof(int16_t));
  std::vector<uint8_t> file;
  file.reserve(44 + dataBytes);
  for (char c : std::string_view("RIFF")) file.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(file, 36 + dataBytes, 4);
  for (char c : std::string_view("WAVEfmt ")) file.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(file, 16, 4);
  PutLittleEndian(file, 1, 2);  // integer PCM
  PutLittleEndian(file, 2, 2);
  PutLittleEndian(file, rate, 4);
  PutLittleEndian(file, rate * 4, 4);
  PutLittleEndian(file, 4, 2);
  PutLittleEndian(file, 16, 2);
  for (char c : std::string_view("data")) file.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(file, dataBytes, 4);
  // The cast through uint16_t keeps the two's-complement bits, so -1 is written as the bytes FF
  // FF.
  for (int16_t sample : gTestAudio) PutLittleEndian(file, static_cast<uint16_t>(sample), 2);
  PlatformWriteWholeFile(path, file.data(), file.size());
  gTestAudio.clear();
}

// An end of the program that skips the platform's own end (std::exit on a
// damaged file) must not leave the device's thread mixing freed sounds.
void CloseDeviceAtExit() {
  if (gDevice != 0) SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
}

// The shutdown handler: clearing gShutdownHandlerAdded lets a later PlatformOpenAudio register it
// again.
void CloseAudio() {
  if (gDevice != 0) SDL_CloseAudioDevice(gDevice);
  PlatformMidiUnload();
  gDevice = 0;
  gShutdownHandlerAdded = false;
  WriteTestAudio();
}

}  // namespace

int32_t PlatformOpenAudio() {
  // Registered even when no device opens, so a test run's audio is still written at shutdown.
  if (!gShutdownHandlerAdded) {
    PlatformAddShutdownHandler(CloseAudio);
    gShutdownHandlerAdded = true;
  }
  if (gDevice != 0) return PlatformMixerRate();
  // With a test audio path no device is opened and frames come only from
  // PlatformRenderTestAudioFrame; 0 is returned as for a missing device.
  if (!PlatformGetTestSettings().audioPath.empty()) return 0;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = DEFAULT_MIXER_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = DEVICE_BUFFER_FRAMES;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // SDL_AUDIO_ALLOW_FREQUENCY_CHANGE lets the device keep its own rate, so the mixer rate is taken
  // from have; format and channel count stay as asked.
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (gDevice == 0) {
    std::fprintf(stderr, "Sound: no audio device: %s\n", SDL_GetError());
    return 0;
  }
  {
    Mixer& mixer = GetMixer();
    std::lock_guard<std::mutex> guard(mixer.lock);
    // Set under the lock before the device is unpaused, so the first callback mixes at the
    // device's rate.
    mixer.rate = have.freq > 0 ? have.freq : DEFAULT_MIXER_RATE;
  }
  // The function-local static registers the exit handler at most once, however often audio is
  // opened.
  static const bool closedAtExit = std::atexit(CloseDeviceAtExit) == 0;
  (void)closedAtExit;
  // SDL opens devices paused; unpausing starts the callbacks.
  SDL_PauseAudioDevice(gDevice, 0);
  return PlatformMixerRate();
}

void PlatformPauseAudio(bool paused) {
  if (gDevice != 0) SDL_PauseAudioDevice(gDevice, paused ? 1 : 0);
}

int32_t PlatformMixerRate() {
  Mixer& mixer = GetMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  return mixer.rate;
}

// For tests that pull frames themselves; it takes the same lock as the device callback.
void PlatformMixerRender(float* out, int32_t frames) {
  if (frames <= 0) return;
  Mixer& mixer = GetMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  MixLocked(out, frames);
}

void PlatformRenderTestAudioFrame() {
  if (PlatformGetTestSettings().audioPath.empty()) return;
  // 1/60 s at the mixer rate, with the remainder dropped: 800 frames at 48000 Hz, 735 at 44100 Hz.
  const int32_t frames = PlatformMixerRate() / TEST_FRAMES_PER_SECOND;
  // Once another flip would pass the cap, later flips are not recorded at all.
  if (gTestAudio.size() / 2 + static_cast<size_t>(frames) > TEST_AUDIO_MAX_FRAMES) return;
  std::vector<float> mixed(static_cast<size_t>(frames) * 2);
  PlatformMixerRender(mixed.data(), frames);
  for (float sample : mixed) {
    // Clamped to [-1, 1] before scaling, so louder samples saturate instead of overflowing the
    // int16_t cast.
    gTestAudio.push_back(static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
  }
}

// Ids are 1-based indices into streamVoices; closing leaves an empty slot that the next open
// reuses, so an old id can come back for a new voice. -1 for a rate below 1 or no fill function.
int32_t PlatformOpenStreamVoice(int32_t rate, PlatformStreamFill fill, void* user) {
  if (rate < 1 || fill == nullptr) return -1;
  auto voice = std::make_unique<StreamVoice>();
  voice->rate = rate;
  voice->fill = fill;
  voice->user = user;
  Mixer& mixer = GetMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  for (size_t i = 0; i < mixer.streamVoices.size(); ++i) {
    if (!mixer.streamVoices[i]) {
      mixer.streamVoices[i] = std::move(voice);
      return static_cast<int32_t>(i) + 1;
    }
  }
  mixer.streamVoices.push_back(std::move(voice));
  return static_cast<int32_t>(mixer.streamVoices.size());
}

namespace {

template <typename F>
void WithStreamVoice(int32_t id, F&& f) {
  Mixer& mixer = GetMixer();
  std::lock_guard<std::mutex> guard(mixer.lock);
  // Ids out of range, or of closed voices, are ignored.
  if (id < 1 || id > static_cast<int32_t>(mixer.streamVoices.size())) return;
  std::unique_ptr<StreamVoice>& voice = mixer.streamVoices[static_cast<size_t>(id - 1)];
  if (voice) f(voice);
}

}  // namespace

void PlatformSetStreamVoicePaused(int32_t voice, bool paused) {
  WithStreamVoice(voice, [paused](std::unique_ptr<StreamVoice>& v) { v->paused = paused; });
}

void PlatformSetStreamVoiceGain(int32_t voice, float gain) {
  // A negative gain is raised to 0.
  WithStreamVoice(voice, [gain](std::unique_ptr<StreamVoice>& v) { v->gain = std::max(gain, 0.0f); });
}

void PlatformCloseStreamVoice(int32_t voice) {
  // The slot stays in the vector, so other voices' ids keep their indices.
  WithStreamVoice(voice, [](std::unique_ptr<StreamVoice>& v) { v.reset(); });
}
