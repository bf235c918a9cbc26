#include <gtest/gtest.h>

#include <cstdint>

#include "core/Random.h"

namespace {

// The generator's rule, written out on its own: x * 16807 mod (2^31 - 1),
// stepping again while above 2,000,000,000.
uint32_t NextByRule(uint32_t seed) {
  do {
    seed = static_cast<uint32_t>(static_cast<uint64_t>(seed) * 16807u % 2147483647u);
  } while (seed > 2000000000u);
  return seed;
}

TEST(Random, FromSeedOneGivesTheMinimalStandardSequenceWithTheRedraw) {
  Random(RANDOM_SET_SEED, 1);
  // The tenth product from 1 (2007237709) is above 2,000,000,000 and is drawn again.
  const int32_t expected[] = {16807,     282475249, 1622650073, 984943658,  1144108930,
                              470211272, 101027544, 1457850878, 1458777923, 823564440};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(Random(RANDOM_NEXT), expected[i]) << "draw " << i + 1;
  }
  uint32_t seed = static_cast<uint32_t>(Random(RANDOM_GET_SEED));
  for (int i = 0; i < 10000; ++i) {
    seed = NextByRule(seed);
    const int32_t drawn = Random(RANDOM_NEXT);
    ASSERT_EQ(static_cast<uint32_t>(drawn), seed) << "draw " << i + 11;
    ASSERT_GT(drawn, 0);
    ASSERT_LE(drawn, 2000000000);
  }
}

TEST(Random, ModesSetAndGetTheSeedUnchanged) {
  EXPECT_EQ(Random(RANDOM_SET_SEED, 2100000000), 2100000000);
  EXPECT_EQ(Random(RANDOM_GET_SEED), 2100000000);
  EXPECT_EQ(Random(5), 2100000000);  // any other mode reads the seed
  EXPECT_EQ(static_cast<uint32_t>(Random(RANDOM_NEXT)), NextByRule(2100000000u));
}

TEST(Random, TheSeedBelowTheModulusStepsTwice) {
  Random(RANDOM_SET_SEED, 2147483646);
  // First product: 2147483647 - 16807, above the limit; the second is returned.
  EXPECT_EQ(Random(RANDOM_NEXT), 1865008398);
}

TEST(Random, ZeroReseedsFromTheClockAndIsNeverReturned) {
  const int32_t fromZero = Random(RANDOM_SET_SEED, 0);
  EXPECT_NE(fromZero, 0);
  EXPECT_EQ(Random(RANDOM_GET_SEED), fromZero);
  // The modulus itself steps to 0, which reseeds too.
  Random(RANDOM_SET_SEED, 2147483647);
  const int32_t afterModulus = Random(RANDOM_NEXT);
  EXPECT_NE(afterModulus, 0);
  EXPECT_EQ(Random(RANDOM_GET_SEED), afterModulus);
}

}  // namespace
