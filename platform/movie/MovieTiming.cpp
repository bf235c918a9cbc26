#include "platform/movie/MovieTiming.h"

#include <algorithm>

#include "platform/Saturating.h"

// Worked from the difference of the two times, so that a frame and a seek
// both far out are still told apart.
bool IsFrameOverBy(int64_t frameMs, int64_t frameTimeUs, int64_t fromMs) {
  return SaturatingAdd(SaturatingMultiply(SaturatingSubtract(frameMs, fromMs), 1000), frameTimeUs) <= 0;
}

size_t CountSoundFramesBefore(int64_t pieceMs, size_t pieceFrames, int64_t fromMs, int32_t rate) {
  const int64_t frames = SaturatingMultiply(SaturatingSubtract(fromMs, pieceMs), rate) / 1000;
  if (frames <= 0) return 0;
  return std::min(static_cast<size_t>(frames), pieceFrames);
}

void AppendSoundFrom(const MovieSound& piece, int64_t fromMs, int32_t rate, std::vector<float>& sound) {
  const size_t skip = CountSoundFramesBefore(piece.ms, piece.stereo.size() / 2, fromMs, rate) * 2;
  sound.insert(sound.end(), piece.stereo.begin() + static_cast<std::ptrdiff_t>(skip), piece.stereo.end());
}
