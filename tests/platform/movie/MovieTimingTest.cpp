// What a movie keeps after a seek, at ordinary times and at time stamps a
// damaged file puts near the ends of the 64-bit range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/movie/MovieTiming.h"

namespace {

constexpr int64_t FAR = 9'300'000'000'000'000;  // ms: times 1000 is past 64 bits

TEST(MovieTiming, AFrameIsPassedOverOnceItHasEndedBySoughtTime) {
  const struct {
    const char* name;
    int64_t frameMs;
    int64_t frameTimeUs;
    int64_t fromMs;
    bool over;
  } cases[] = {
      {"ended before", 100, 100'000, 500, true},
      {"ends at the sought time", 400, 100'000, 500, true},
      {"shows at the sought time", 450, 100'000, 500, false},
      {"first frame, sought start", 0, 100'000, 0, false},
      {"far frame, sought start", FAR, 40'000, 0, false},
      {"far frame at the far sought time", FAR, 40'000, FAR, false},
      {"far frame a frame before the far sought time", FAR - 40, 40'000, FAR, true},
      {"far negative frame, sought start", -FAR, 40'000, 0, true},
      {"lowest frame, highest sought time", INT64_MIN, 40'000, INT64_MAX, true},
      {"highest frame, lowest sought time", INT64_MAX, 40'000, INT64_MIN, false},
      {"highest frame and time", INT64_MAX, INT64_MAX, INT64_MAX, false},
      {"lowest frame at the lowest sought time", INT64_MIN, 40'000, INT64_MIN, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFrameOverBy(c.frameMs, c.frameTimeUs, c.fromMs), c.over) << c.name;
}

// The count and the sound appended after it agree: the piece from the first
// frame not passed over to its end.
TEST(MovieTiming, SoundBeforeTheSoughtTimeIsLeftOut) {
  const struct {
    const char* name;
    int64_t pieceMs;
    size_t pieceFrames;
    int64_t fromMs;
    int32_t rate;
    size_t before;
  } cases[] = {
      {"half before", 1000, 48'000, 1500, 48'000, 24'000},
      {"starts at the sought time", 1500, 48'000, 1500, 48'000, 0},
      {"starts after it", 2000, 48'000, 1500, 48'000, 0},
      {"ended before it", 0, 4'800, 1000, 48'000, 4'800},
      {"a millisecond, truncated", 10, 100, 11, 44'100, 44},
      {"far piece, sought start", 20'000'000'000'000'000, 480, 0, 48'000, 0},
      {"far negative piece, sought start", -20'000'000'000'000'000, 480, 0, 48'000, 480},
      {"lowest piece, highest sought time", INT64_MIN, 480, INT64_MAX, 48'000, 480},
      {"highest piece, lowest sought time", INT64_MAX, 480, INT64_MIN, 48'000, 0},
      {"empty piece", 0, 0, 1000, 48'000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountSoundFramesBefore(c.pieceMs, c.pieceFrames, c.fromMs, c.rate), c.before) << c.name;
    MovieSound piece;
    piece.ms = c.pieceMs;
    for (size_t i = 0; i < c.pieceFrames * 2; ++i) piece.stereo.push_back(static_cast<float>(i));
    std::vector<float> sound{-1.0f};
    AppendSoundFrom(piece, c.fromMs, c.rate, sound);
    ASSERT_EQ(sound.size(), 1 + (c.pieceFrames - c.before) * 2) << c.name;
    EXPECT_EQ(sound[0], -1.0f) << c.name;
    if (sound.size() > 1) {
      EXPECT_EQ(sound[1], static_cast<float>(c.before * 2)) << c.name;
    }
  }
}

}  // namespace
