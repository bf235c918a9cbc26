#include "platform/sound/Mixer.h"

#include <algorithm>
#include <cstring>

namespace platform_sound {

namespace {

// A change of gain is spread over this many output frames, so that a fade's
// step from one frame to the next does not click.
constexpr int32_t GAIN_RAMP_FRAMES = 128;

// The end of the frames a voice reads before it jumps (looping) or ends.
int64_t ReadEnd(const Sound& sound, const Voice& voice) {
  const int64_t length = sound.data->length;
  if (voice.looping && sound.loopEnd > 0 && (length < 0 || sound.loopEnd < length)) return sound.loopEnd;
  return length;
}

bool JumpTo(Voice& voice, int64_t frame) {
  voice.readIndex = frame;
  if (voice.stream) return voice.stream->Seek(frame);
  return true;
}

// Copies up to count frames from readIndex into the block as stereo.
int32_t ReadSource(Sound& sound, Voice& voice, int32_t count, std::vector<float>& scratch) {
  const SoundData& data = *sound.data;
  float* out = voice.block.data();
  if (!voice.stream) {
    const int64_t left = static_cast<int64_t>(data.pcm.size() / data.channels) - voice.readIndex;
    if (left <= 0) return 0;
    if (count > left) count = static_cast<int32_t>(left);
    const float* in = data.pcm.data() + voice.readIndex * data.channels;
    if (data.channels == 2) {
      std::memcpy(out, in, sizeof(float) * 2 * count);
    } else {
      for (int32_t i = 0; i < count; ++i) out[2 * i] = out[2 * i + 1] = in[i];
    }
    return count;
  }
  const int32_t channels = voice.stream->channels;
  if (channels == 2) return voice.stream->Read(out, count);
  scratch.resize(static_cast<size_t>(count));
  const int32_t got = voice.stream->Read(scratch.data(), count);
  for (int32_t i = 0; i < got; ++i) out[2 * i] = out[2 * i + 1] = scratch[i];
  return got;
}

bool Refill(Sound& sound, Voice& voice, std::vector<float>& scratch) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int64_t end = ReadEnd(sound, voice);
    if (voice.looping && end >= 0 && voice.readIndex >= end) {
      if (!JumpTo(voice, sound.loopStart)) return false;
    }
    int64_t want = Voice::BLOCK_FRAMES;
    if (end >= 0) want = std::min(want, end - voice.readIndex);
    const int32_t got = want > 0 ? ReadSource(sound, voice, static_cast<int32_t>(want), scratch) : 0;
    if (got > 0) {
      voice.blockStart = voice.readIndex;
      voice.blockPos = 0;
      voice.blockLen = got;
      voice.readIndex += got;
      return true;
    }
    // The data ended before the loop's end: wrap there, unless the loop
    // start itself gives nothing.
    if (!voice.looping || voice.readIndex == sound.loopStart) return false;
    if (!JumpTo(voice, sound.loopStart)) return false;
  }
  return false;
}

bool NextFrame(Sound& sound, Voice& voice, float frame[2], int64_t& index, std::vector<float>& scratch) {
  if (voice.blockPos >= voice.blockLen && !Refill(sound, voice, scratch)) return false;
  frame[0] = voice.block[2 * voice.blockPos];
  frame[1] = voice.block[2 * voice.blockPos + 1];
  index = voice.blockStart + voice.blockPos;
  ++voice.blockPos;
  return true;
}

// Moves the two frames on by one; false once the voice has run out.
bool Advance(Sound& sound, Voice& voice, std::vector<float>& scratch) {
  if (voice.ending) return false;
  voice.previous[0] = voice.current[0];
  voice.previous[1] = voice.current[1];
  voice.previousIndex = voice.currentIndex;
  if (!NextFrame(sound, voice, voice.current, voice.currentIndex, scratch)) {
    // Past the last frame the line runs to silence.
    voice.current[0] = voice.current[1] = 0.0f;
    voice.ending = true;
  }
  return true;
}

float RampStep(float from, float to, int32_t frames) {
  return (to - from) / static_cast<float>(std::min(frames, GAIN_RAMP_FRAMES));
}

// Mixes output frames from out on while the two frames of every one lie in
// the voice's block, read there directly at a fixed-point position; the
// voice's two frames and position are left as the frame-by-frame path
// would leave them. How many frames it mixed, at least one.
int32_t MixFromBlock(Voice& voice, float* out, int32_t frames, uint64_t step, float gain) {
  constexpr float TO_UNIT = 1.0f / static_cast<float>(FRACTION_ONE);
  // The previous frame is block[blockPos - 2], the current one the next.
  const uint64_t start = (static_cast<uint64_t>(voice.blockPos - 2) << 32) + voice.fraction;
  const uint64_t limit = static_cast<uint64_t>(voice.blockLen - 1) << 32;
  const int32_t count = static_cast<int32_t>(std::min<uint64_t>((limit - start + step - 1) / step, frames));
  const float* block = voice.block.data();
  uint64_t position = start;
  for (int32_t i = 0; i < count; ++i) {
    const float* frame = block + 2 * (position >> 32);
    const float t = static_cast<float>(static_cast<uint32_t>(position)) * TO_UNIT;
    out[2 * i] += (frame[0] + (frame[2] - frame[0]) * t) * gain;
    out[2 * i + 1] += (frame[1] + (frame[3] - frame[1]) * t) * gain;
    position += step;
  }
  const uint64_t last = position - step;
  const int32_t index = static_cast<int32_t>(last >> 32);
  voice.previous[0] = block[2 * index];
  voice.previous[1] = block[2 * index + 1];
  voice.current[0] = block[2 * index + 2];
  voice.current[1] = block[2 * index + 3];
  voice.previousIndex = voice.blockStart + index;
  voice.currentIndex = voice.previousIndex + 1;
  voice.blockPos = index + 2;
  voice.fraction = (last & (FRACTION_ONE - 1)) + step;
  return count;
}

void MixVoice(Sound& sound, Voice& voice, float* out, int32_t frames, int32_t rate, std::vector<float>& scratch) {
  const int32_t frequency = sound.frequency > 0 ? sound.frequency : sound.data->rate;
  const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / static_cast<uint64_t>(rate);
  const float target = sound.gain;
  const float gainStep = voice.gain != target ? RampStep(voice.gain, target, frames) : 0.0f;
  const int32_t rampEnd = gainStep != 0.0f ? std::min(frames, GAIN_RAMP_FRAMES) : 0;
  constexpr float TO_UNIT = 1.0f / static_cast<float>(FRACTION_ONE);
  float gain = voice.gain;
  int32_t i = 0;
  while (i < frames) {
    while (voice.fraction >= FRACTION_ONE) {
      voice.fraction -= FRACTION_ONE;
      if (!Advance(sound, voice, scratch)) {
        voice.playing = false;
        voice.gain = target;
        return;
      }
    }
    // Past the gain's ramp, the frames within the block go in one run; the
    // frame that straddles two blocks, or the silence past the end, and
    // the ramp's frames go one at a time.
    if (i >= rampEnd && voice.blockPos >= 2 && !voice.ending) {
      i += MixFromBlock(voice, out + 2 * i, frames - i, step, gain);
      continue;
    }
    if (i < rampEnd) gain = i + 1 == rampEnd ? target : gain + gainStep;
    const float t = static_cast<float>(voice.fraction) * TO_UNIT;
    const float p0 = voice.previous[0], p1 = voice.previous[1];
    out[2 * i] += (p0 + (voice.current[0] - p0) * t) * gain;
    out[2 * i + 1] += (p1 + (voice.current[1] - p1) * t) * gain;
    voice.fraction += step;
    ++i;
  }
  voice.gain = gain;
}

bool NextStreamFrame(StreamVoice& voice, float frame[2]) {
  if (voice.blockPos >= voice.blockLen) {
    voice.block.resize(2 * Voice::BLOCK_FRAMES);
    const int32_t got = voice.fill(voice.user, voice.block.data(), Voice::BLOCK_FRAMES);
    voice.blockPos = 0;
    voice.blockLen = std::clamp(got, 0, Voice::BLOCK_FRAMES);
    if (voice.blockLen == 0) return false;
  }
  frame[0] = voice.block[2 * voice.blockPos];
  frame[1] = voice.block[2 * voice.blockPos + 1];
  ++voice.blockPos;
  return true;
}

void MixStreamVoice(StreamVoice& voice, float* out, int32_t frames, int32_t rate) {
  const uint64_t step = (static_cast<uint64_t>(voice.rate) << 32) / static_cast<uint64_t>(rate);
  if (!voice.primed) {
    if (!NextStreamFrame(voice, voice.previous)) return;
    if (!NextStreamFrame(voice, voice.current)) voice.current[0] = voice.current[1] = 0.0f;
    voice.primed = true;
  }
  for (int32_t i = 0; i < frames; ++i) {
    while (voice.fraction >= FRACTION_ONE) {
      voice.fraction -= FRACTION_ONE;
      voice.previous[0] = voice.current[0];
      voice.previous[1] = voice.current[1];
      // An empty feed is a gap of silence, not the end.
      if (!NextStreamFrame(voice, voice.current)) voice.current[0] = voice.current[1] = 0.0f;
    }
    const float t = static_cast<float>(voice.fraction) * (1.0f / static_cast<float>(FRACTION_ONE));
    out[2 * i] += (voice.previous[0] + (voice.current[0] - voice.previous[0]) * t) * voice.gain;
    out[2 * i + 1] += (voice.previous[1] + (voice.current[1] - voice.previous[1]) * t) * voice.gain;
    voice.fraction += step;
  }
}

}  // namespace

Mixer& GetMixer() {
  static Mixer mixer;
  return mixer;
}

bool StartVoice(Sound& sound, Voice& voice, int64_t frame, bool looping) {
  voice.playing = false;
  voice.looping = looping;
  voice.ending = false;
  voice.blockPos = voice.blockLen = 0;
  voice.fraction = 0;
  voice.gain = sound.gain;
  if (voice.block.empty()) voice.block.resize(2 * Voice::BLOCK_FRAMES);
  if (sound.data->compressed && !voice.stream) {
    voice.stream = OpenSoundDecoder(sound.data->compressed);
    if (!voice.stream) return false;
  }
  if (frame < 0 || (sound.data->length >= 0 && frame >= sound.data->length)) frame = 0;
  if (!JumpTo(voice, frame)) return false;
  std::vector<float>& scratch = GetMixer().scratch;
  if (!NextFrame(sound, voice, voice.previous, voice.previousIndex, scratch)) return false;
  if (!NextFrame(sound, voice, voice.current, voice.currentIndex, scratch)) {
    voice.current[0] = voice.current[1] = 0.0f;
    voice.ending = true;
  }
  voice.playing = true;
  return true;
}

void MixLocked(float* out, int32_t frames) {
  Mixer& mixer = GetMixer();
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  mixer.sounds.ForEach([&](int32_t, Sound& sound) {
    for (Voice& voice : sound.voices) {
      if (voice.playing) MixVoice(sound, voice, out, frames, mixer.rate, mixer.scratch);
    }
  });
  for (const auto& voice : mixer.streamVoices) {
    if (voice && !voice->paused) MixStreamVoice(*voice, out, frames, mixer.rate);
  }
  if (mixer.renderHook != nullptr) mixer.renderHook(out, frames, mixer.rate);
  for (int32_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform_sound
