// Counted changes: how they head for new targets, step and end, and the two
// readings of where one stands (wrapping and held to 32 bits).
#include <gtest/gtest.h>

#include <cstdint>

#include "core/FrameChange.h"

namespace {

// An effect's change heads for its new target from the value drawn now
// (products in 64 bits, truncated toward zero) and ends on its last update.
TEST(CountedChangeTest, RetargetStartsFromTheValueDrawnNowAndStepsToTheTarget) {
  const struct {
    const char* name;
    int32_t target, start, left, total;
    int32_t to, frames;
    int32_t startAfter;
  } cases[] = {
      {"halfway up", 100, 0, 5, 10, 50, 4, 50},
      {"a third down, truncated toward zero", -7, 0, 1, 2, 0, 3, -4},
      {"a total of 0 counts as 1", 10, 20, 1, 0, 0, 2, 20},
      {"products past 32 bits", 2000000000, -2000000000, 3, 4, 0, 1, -1000000000},
      {"at rest", 30, 0, 0, 9, 60, 0, 30},
      // Fewer frames than none end the change at once, as none do.
      {"fewer frames than none", 100, 0, 5, 10, 0, -5, 50},
      {"the fewest frames", 100, 0, 5, 10, 0, INT32_MIN, 50},
  };
  for (const auto& c : cases) {
    CountedChange<1> change{{c.target}, {c.start}, c.left, c.total};
    change.Retarget({c.to}, c.frames);
    EXPECT_EQ(change.start[0], c.startAfter) << c.name;
    EXPECT_EQ(change.target[0], c.to) << c.name;
    for (int32_t i = 0; i < c.frames; ++i) EXPECT_EQ(change.Step(), i == c.frames - 1) << c.name << " update " << i;
    EXPECT_FALSE(change.Step()) << c.name;
    EXPECT_EQ(change.Current(), c.to) << c.name;
  }
}

// A saved count is kept from the rest (an ended change's count) to its
// total and held to that run past either end; a total below the rest leaves
// the rest, a negative count equal to its total too.
TEST(CountedChangeTest, ASavedCountIsHeldFromItsRestToItsTotal) {
  const struct {
    int32_t left, total, rest, held;
  } cases[] = {
      {5, 10, 0, 5},
      {10, 10, 0, 10},
      {0, 10, 0, 0},
      {11, 10, 0, 10},
      {-1, 10, 0, 0},
      {-5, -5, 0, 0},
      {-5, -5, -1, -1},
      {-1, -1, -1, -1},
      {7, -5, 0, 0},
      {INT32_MIN, INT32_MIN, 0, 0},
      {-2, 10, 1, 1},
      {20, -4, -1, -1},
      {INT32_MAX, INT32_MAX, 0, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeldSavedCount(c.left, c.total, c.rest), c.held) << c.left << " of " << c.total << " from " << c.rest;
  }
  CountedChange<1, int16_t> tone{{0}, {0}, -5, -5};
  tone.HoldSavedCount();
  EXPECT_EQ(tone.left, 0);
}

// Counters set from event values may run below 0 or past their total: the
// held reading stops at the 32-bit range where the plain one wraps, and
// both agree inside it, truncating toward zero.
TEST(CountedChangeTest, TheHeldReadingStopsAtThe32BitRange) {
  const struct {
    const char* name;
    int32_t target, start, left, total;
    int32_t held;
  } cases[] = {
      {"inside the range", -7, 0, 1, 2, -4},
      {"a total of 0 counts as 1", 10, 20, 1, 0, 20},
      {"past the top", 2000000000, -2000000000, -1, -1, INT32_MAX},
      {"past the bottom", -2000000000, 2000000000, -1, 1, INT32_MIN},
  };
  for (const auto& c : cases) {
    const CountedChange<1> change{{c.target}, {c.start}, c.left, c.total};
    EXPECT_EQ(change.CurrentHeld(), c.held) << c.name;
    EXPECT_EQ(CountedValueHeld(c.target, c.start, c.left, c.total), c.held) << c.name;
  }
  const CountedChange<1> inside{{-7}, {0}, 1, 2};
  EXPECT_EQ(inside.Current(), inside.CurrentHeld());
  const CountedChange<1> past{{2000000000}, {-2000000000}, -1, -1};
  EXPECT_NE(past.Current(), past.CurrentHeld());
}

// A 16-bit change keeps its width: the held reading is cut to 16 bits as its
// save field is.
TEST(CountedChangeTest, ANarrowChangeComputesInWideIntegers) {
  const CountedChange<3, int16_t> tone{{-255, 0, 255}, {255, 255, -255}, 1, 2};
  EXPECT_EQ(tone.CurrentHeld(0), 0);
  EXPECT_EQ(tone.CurrentHeld(1), 127);
  EXPECT_EQ(tone.CurrentHeld(2), 0);
  const CountedChange<1, int16_t> wide{{30000}, {-30000}, 1, 1};
  EXPECT_EQ(wide.CurrentHeld(), -30000);
}

}  // namespace
