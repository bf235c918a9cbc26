#pragma once
// Offline listening: what the mixer plays, rendered into buffers, and the
// measures the tests take of it.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/PlatformSound.h"

namespace sound_test {

// Stereo frames as the device would have played them.
inline std::vector<float> Render(int32_t frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  PlatformMixerRender(out.data(), frames);
  return out;
}

// The left channel of interleaved stereo frames.
inline std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> left(stereo.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
  return left;
}

inline float Peak(const std::vector<float>& samples, size_t from = 0) {
  float peak = 0.0f;
  for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// Rising zero crossings: one per period of a clean tone.
inline int32_t RisingCrossings(const std::vector<float>& samples) {
  int32_t count = 0;
  for (size_t i = 1; i < samples.size(); ++i) count += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
  return count;
}

inline int32_t Load(const std::vector<uint8_t>& bytes, int32_t mode, int32_t voices = 3) {
  PlatformSetSoundLoadMode(mode);
  return PlatformLoadSound(bytes.data(), bytes.size(), voices);
}

}  // namespace sound_test
