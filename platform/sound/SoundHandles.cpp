// The sound operations: loading, voices, volume, frequency, loops and
// positions, each under the mixer's lock.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/PlatformFile.h"
#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "platform/Saturating.h"
#include "platform/sound/Mixer.h"

using namespace platform_sound;

namespace {

// Effects decoded whole are limited to ten minutes at 48 kHz; longer files
// belong to music, which is decoded while it plays.
constexpr int64_t MAX_DECODED_FRAMES = int64_t{48000} * 600;
// Caps a sound's voice array. AddSound clamps any request into 1..16, so asking for 0 gives one
// voice and asking for 40 gives 16.
constexpr int32_t MAX_VOICES = 16;
constexpr int32_t FULL_VOLUME = 255;

// MakeData reads this at each load. PlatformLoadMusic switches it to keep-compressed for its own
// load and then restores the caller's setting.
int32_t gLoadMode = SOUND_LOAD_DECODE_WHOLE;

using Guard = std::lock_guard<std::mutex>;

// Copies the caller's bytes into a shared buffer, so the sound outlives the call. Returns null
// when no decoder accepts the bytes or DecodeWhole reports failure.
std::shared_ptr<SoundData> MakeData(const void* bytes, size_t size) {
  auto file = std::make_shared<const std::vector<uint8_t>>(static_cast<const uint8_t*>(bytes),
                                                           static_cast<const uint8_t*>(bytes) + size);
  std::unique_ptr<SoundDecoder> decoder = OpenSoundDecoder(file);
  if (!decoder) return nullptr;
  auto data = std::make_shared<SoundData>();
  data->rate = decoder->rate;
  data->channels = decoder->channels;
  // In keep-compressed mode the decoder's own length is kept and the file bytes stay with the
  // data, so no PCM is produced here.
  if (gLoadMode == SOUND_LOAD_KEEP_COMPRESSED) {
    data->length = decoder->length;
    data->compressed = std::move(file);
    return data;
  }
  if (!DecodeWhole(*decoder, data->pcm, MAX_DECODED_FRAMES)) return nullptr;
  // The sample count divided by channels gives frames: 96000 stereo samples give 48000 frames.
  data->length = static_cast<int64_t>(data->pcm.size()) / data->channels;
  return data;
}

// Wraps the data in a new Sound and registers it under the mixer lock. The return value is
// whatever handle the table's Add gives.
int32_t AddSound(std::shared_ptr<SoundData> data, int32_t voices) {
  auto sound = std::make_unique<Sound>();
  sound->data = std::move(data);
  sound->voices.resize(static_cast<size_t>(std::clamp(voices, 1, MAX_VOICES)));
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  return mixer.sounds.Add(std::move(sound));
}

// Truncating conversion at the sound's own rate: 1500 ms at 44100 Hz gives 66150 frames.
int64_t MsToFrames(const Sound& sound, int64_t milliseconds) { return milliseconds * sound.data->rate / 1000; }

// The voice a query reads: the last one started.
const Voice* LastVoice(const Sound& sound) {
  // lastVoice stays negative until a voice has been started.
  if (sound.lastVoice < 0) return nullptr;
  return &sound.voices[static_cast<size_t>(sound.lastVoice)];
}

// Runs f on the sound under the mixer lock and returns its result, or -1 when the handle names no
// sound. f must not take the mixer lock again, since it is already held.
template <typename F>
int32_t WithSound(int32_t handle, F&& f) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  Sound* sound = mixer.sounds.Find(handle);
  if (sound == nullptr) return -1;
  return f(*sound);
}

// A handle made only to ask for a MIDI file's length.
struct MusicLength {
  // Stays -1 until PlatformLoadMusic fills it from the MIDI file's total ticks.
  int64_t milliseconds = -1;
};
HandleTable<MusicLength>& MidiLengths() {
  static HandleTable<MusicLength> table(HANDLE_KIND_MUSIC_LENGTH);
  return table;
}

// The handle's top byte holds its table kind, so length handles are told apart from sound handles
// without a lookup.
bool IsMusicLength(int32_t handle) { return handle > 0 && (handle >> 24) == HANDLE_KIND_MUSIC_LENGTH; }

}  // namespace

// Recomputes every sound's gain from its stored volume, so sounds already loaded follow the new
// curve.
void PlatformSetVolumeCurveCompat(int32_t older) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  mixer.olderCurve = older != 0;
  mixer.sounds.ForEach([](int32_t, Sound& sound) { sound.gain = PlatformVolumeToGain(sound.volume); });
}

// Maps volume 0..255 to a gain. For example, 128 gives (128/255)^2.5, about 0.18, on the newer
// curve and about 0.71 on the older curve.
float PlatformVolumeToGain(int32_t volume) {
  if (volume <= 0) return 0.0f;
  if (volume >= FULL_VOLUME) return 1.0f;
  const double exponent = GetMixer().olderCurve ? 0.5 : 2.5;
  return static_cast<float>(std::pow(volume / 255.0, exponent));
}

void PlatformSetSoundLoadMode(int32_t mode) { gLoadMode = mode; }

void PlatformSetSoundLoadConvert(int32_t /*convert*/) {}

// Null or empty input is refused before any decoding.
int32_t PlatformLoadSound(const void* bytes, size_t size, int32_t voices, int32_t /*unused*/) {
  if (bytes == nullptr || size == 0) return -1;
  std::shared_ptr<SoundData> data = MakeData(bytes, size);
  if (!data) return -1;
  return AddSound(std::move(data), voices);
}

// Shares the original's decoded data rather than decoding again, and carries over its loop points
// and volume. Voices, play state and other settings start fresh.
int32_t PlatformDuplicateSound(int32_t handle, int32_t voices) {
  std::shared_ptr<SoundData> data;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  int32_t volume = FULL_VOLUME;
  {
    Mixer& mixer = GetMixer();
    Guard guard(mixer.lock);
    const Sound* sound = mixer.sounds.Find(handle);
    if (sound == nullptr) return -1;
    data = sound->data;
    loopStart = sound->loopStart;
    loopEnd = sound->loopEnd;
    volume = sound->volume;
  }
  const int32_t duplicate = AddSound(std::move(data), voices);
  // Applied in a second locked step, so between the two steps the duplicate exists with default
  // loop points and volume.
  WithSound(duplicate, [&](Sound& sound) {
    sound.loopStart = loopStart;
    sound.loopEnd = loopEnd;
    sound.volume = volume;
    sound.gain = PlatformVolumeToGain(volume);
    return 0;
  });
  return duplicate;
}

// A file that parses as MIDI gets only a length handle from its own table. Any other file becomes
// a single-voice sound kept compressed. The read is passed a 256 MiB limit.
int32_t PlatformLoadMusic(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!PlatformReadWholeFile(path, bytes, int64_t{256} << 20)) return -1;
  MidiFileInfo info;
  if (PlatformReadMidiFile(bytes.data(), bytes.size(), &info)) {
    auto entry = std::make_unique<MusicLength>();
    // The length is saturated to the int32 range, although the field is int64.
    entry->milliseconds = SaturateToInt32(PlatformMidiTickToMs(info, info.totalTicks));
    return MidiLengths().Add(std::move(entry));
  }
  // The global mode is swapped for this one load and restored, so later effect loads still follow
  // the caller's setting.
  const int32_t mode = gLoadMode;
  gLoadMode = SOUND_LOAD_KEEP_COMPRESSED;
  const int32_t handle = PlatformLoadSound(bytes.data(), bytes.size(), 1);
  gLoadMode = mode;
  return handle;
}

int32_t PlatformDeleteSound(int32_t handle) {
  // Length handles are removed from their own table, outside the mixer lock.
  if (IsMusicLength(handle)) return MidiLengths().Remove(handle) ? 0 : -1;
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  return mixer.sounds.Remove(handle) ? 0 : -1;
}

void PlatformDeleteAllSounds(int32_t /*unused*/) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  mixer.sounds.Clear();
  // Length handles are cleared along with every sound.
  MidiLengths().Clear();
}

int32_t PlatformCountSounds() {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  return mixer.sounds.Count();
}

// With fromStart, voices are taken in turn (with 3 voices: 0, 1, 2, 0), each starting at frame 0.
// Without it, a last voice that is playing is left alone; otherwise that voice, or voice 0,
// resumes at resumeIndex.
int32_t PlatformPlaySound(int32_t handle, int32_t playType, bool fromStart) {
  const bool looping = playType == PLAY_TYPE_LOOP;
  return WithSound(handle, [&](Sound& sound) {
    if (!fromStart) {
      if (sound.lastVoice >= 0 && sound.voices[static_cast<size_t>(sound.lastVoice)].playing) return 0;
      const int32_t index = sound.lastVoice >= 0 ? sound.lastVoice : 0;
      sound.lastVoice = index;
      return StartVoice(sound, sound.voices[static_cast<size_t>(index)], sound.resumeIndex, looping) ? 0 : -1;
    }
    const int32_t index = sound.nextVoice;
    sound.nextVoice = (index + 1) % static_cast<int32_t>(sound.voices.size());
    sound.lastVoice = index;
    sound.resumeIndex = 0;
    return StartVoice(sound, sound.voices[static_cast<size_t>(index)], 0, looping) ? 0 : -1;
  });
}

int32_t PlatformStopSound(int32_t handle) {
  return WithSound(handle, [](Sound& sound) {
    // The playing last voice's previousIndex becomes the resume point for a later non-fromStart
    // play or position query. Only that voice's place is kept.
    if (const Voice* last = LastVoice(sound); last != nullptr && last->playing) {
      sound.resumeIndex = last->previousIndex;
    }
    for (Voice& voice : sound.voices) voice.playing = false;
    return 0;
  });
}

// Returns 1 if any voice plays, 0 if none, -1 for an unknown handle.
int32_t PlatformIsSoundPlaying(int32_t handle) {
  return WithSound(handle, [](Sound& sound) {
    for (const Voice& voice : sound.voices) {
      if (voice.playing) return 1;
    }
    return 0;
  });
}

int32_t PlatformSetSoundVolume(int32_t handle, int32_t volume) {
  return WithSound(handle, [volume](Sound& sound) {
    // The volume is clamped to 0..255, and its gain is recomputed under the same lock.
    sound.volume = std::clamp(volume, 0, FULL_VOLUME);
    sound.gain = PlatformVolumeToGain(sound.volume);
    return 0;
  });
}

// Zero or negative stores -1. Any other value is held to 100..400000, so 500000 becomes 400000.
int32_t PlatformSetSoundFrequency(int32_t handle, int32_t frequency) {
  return WithSound(handle, [frequency](Sound& sound) {
    // Far outside hearing either way; kept from stepping a voice by nothing
    // or by whole seconds.
    sound.frequency = frequency <= 0 ? -1 : std::clamp(frequency, 100, 400000);
    return 0;
  });
}

int32_t PlatformGetSoundFrequency(int32_t handle) {
  // Returns the data's native rate, not any frequency set through the setter.
  return WithSound(handle, [](Sound& sound) { return sound.data->rate; });
}

int32_t PlatformSetSoundLoopStart(int32_t handle, int64_t milliseconds) {
  return WithSound(handle, [milliseconds](Sound& sound) {
    // Converted at the data's rate; negative results become frame 0.
    sound.loopStart = std::max<int64_t>(0, MsToFrames(sound, milliseconds));
    return 0;
  });
}

int32_t PlatformSetSoundLoopStartSamples(int32_t handle, int64_t frames) {
  return WithSound(handle, [frames](Sound& sound) {
    sound.loopStart = std::max<int64_t>(0, frames);
    return 0;
  });
}

int32_t PlatformSetSoundLoopEndSamples(int32_t handle, int64_t frames) {
  return WithSound(handle, [frames](Sound& sound) {
    // Negative frame counts become 0.
    sound.loopEnd = std::max<int64_t>(0, frames);
    return 0;
  });
}

// Sets the resume point and restarts a playing last voice there, keeping its looping. A stopped
// sound uses the point on its next non-fromStart play.
int32_t PlatformSetSoundPosition(int32_t handle, int64_t milliseconds) {
  return WithSound(handle, [milliseconds](Sound& sound) {
    sound.resumeIndex = std::max<int64_t>(0, MsToFrames(sound, milliseconds));
    if (sound.lastVoice >= 0) {
      Voice& voice = sound.voices[static_cast<size_t>(sound.lastVoice)];
      if (voice.playing) StartVoice(sound, voice, sound.resumeIndex, voice.looping);
    }
    return 0;
  });
}

// Reads the playing last voice's previousIndex, otherwise the stored resume point, in ms: frame
// 66150 at 44100 Hz gives 1500.
int64_t PlatformGetSoundPosition(int32_t handle) {
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  const Sound* sound = mixer.sounds.Find(handle);
  if (sound == nullptr) return -1;
  const Voice* voice = LastVoice(*sound);
  const int64_t frame = voice != nullptr && voice->playing ? voice->previousIndex : sound->resumeIndex;
  return frame * 1000 / sound->data->rate;
}

// Length handles answer from their own table. A negative data length gives -1. Otherwise frames
// become ms, so 48000 frames at 48000 Hz give 1000.
int64_t PlatformGetSoundLength(int32_t handle) {
  if (IsMusicLength(handle)) {
    const MusicLength* entry = MidiLengths().Find(handle);
    return entry != nullptr ? entry->milliseconds : -1;
  }
  Mixer& mixer = GetMixer();
  Guard guard(mixer.lock);
  const Sound* sound = mixer.sounds.Find(handle);
  if (sound == nullptr || sound->data->length < 0) return -1;
  return sound->data->length * 1000 / sound->data->rate;
}
