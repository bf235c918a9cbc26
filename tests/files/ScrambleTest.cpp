/*
 * Pins the scrambling code to fixed outputs: the generator's first three values after seeding with
 * 1, and what three passes with fixed seeds make of sixteen zero bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "core/Scramble.h"

TEST(Scramble, GeneratorMatchesTheMsvcSequence) {
  SeedMsvcRandom(1);
  EXPECT_EQ(NextMsvcRandom(), 41);
  EXPECT_EQ(NextMsvcRandom(), 18467);
  EXPECT_EQ(NextMsvcRandom(), 6334);
}

TEST(Scramble, CheckVectorOfThreePasses) {
  std::array<uint8_t, 16> body{};
  const uint8_t seeds[3] = {0x11, 0x22, 0x33};
  ScrambleBuffer(body.data(), 0, 16, 3, seeds, 0, nullptr, "");
  const std::array<uint8_t, 16> expected = {0x00, 0xcf, 0x89, 0x8e, 0xb0, 0x93, 0xd4, 0x77,
                                            0x1a, 0xbe, 0x06, 0xe1, 0xf9, 0x97, 0xd1, 0xfd};
  EXPECT_EQ(body, expected);
}
