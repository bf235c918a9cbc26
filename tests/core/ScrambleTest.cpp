/*
 * Tests for the scrambling routines. SeedMsvcRandom and NextMsvcRandom are the generator whose
 * bytes ScrambleBuffer XORs over a range in several passes, each with its own seed and stride. The
 * sixth argument either stores or checks an 8-bit sum of the plain range, or does neither.
 * ScrambleStreamPart applies the same passes to a piece at a given offset. AbandonDamagedFile
 * renames a file and ends the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "core/Scramble.h"
#include "tools/fixture/TempFolder.h"

// Fixed outputs for seed 1.
TEST(Scramble, GeneratorMatchesTheMsvcSequence) {
  SeedMsvcRandom(1);
  EXPECT_EQ(NextMsvcRandom(), 41);
  EXPECT_EQ(NextMsvcRandom(), 18467);
  EXPECT_EQ(NextMsvcRandom(), 6334);
}

// A zero body makes the result the generator's XOR bytes alone for these three seeds.
TEST(Scramble, CheckVectorOfThreePasses) {
  std::array<uint8_t, 16> body{};
  const uint8_t seeds[3] = {0x11, 0x22, 0x33};
  ScrambleBuffer(body.data(), 0, 16, 3, seeds, 0, nullptr);
  const std::array<uint8_t, 16> expected = {0x00, 0xcf, 0x89, 0x8e, 0xb0, 0x93, 0xd4, 0x77,
                                            0x1a, 0xbe, 0x06, 0xe1, 0xf9, 0x97, 0xd1, 0xfd};
  EXPECT_EQ(body, expected);
}

// Bytes 10 to 39 are scrambled and bytes before the start are left as they were. With -1 the sum
// of the plain bytes is stored before they change; with 0 no sum is used; with no passes and 3,
// the call only compares the sum and returns whether it matches.
TEST(Scramble, StoresAndVerifiesTheSumOfThePlainBody) {
  std::array<uint8_t, 40> file{};
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
  const auto plain = file;
  const uint8_t seeds[3] = {9, 0, 200};
  uint8_t sum = 0;
  ScrambleBuffer(file.data(), 10, 40, 3, seeds, -1, &sum);
  uint8_t expected = 0;
  for (size_t i = 10; i < 40; ++i) expected = static_cast<uint8_t>(expected + plain[i]);
  EXPECT_EQ(sum, expected);
  EXPECT_NE(file, plain);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 10, plain.begin()));
  // XOR with the same seeds undoes itself, so a second run restores the plain bytes.
  ScrambleBuffer(file.data(), 10, 40, 3, seeds, 0, nullptr);
  EXPECT_EQ(file, plain);
  EXPECT_TRUE(ScrambleBuffer(file.data(), 10, 40, 0, nullptr, 3, &sum));
  const uint8_t wrongSum = static_cast<uint8_t>(sum + 1);
  uint8_t check = wrongSum;
  EXPECT_FALSE(ScrambleBuffer(file.data(), 10, 40, 0, nullptr, 3, &check));
  EXPECT_EQ(file, plain);  // a check alone changes nothing

  const uint8_t zeros[3] = {0, 0, 0};
  uint8_t untouched = 0x55;
  ScrambleBuffer(file.data(), 10, 40, 3, zeros, -1, &untouched);
  EXPECT_EQ(untouched, 0x55);
  EXPECT_EQ(file, plain);
  ScrambleBuffer(file.data(), 30, 20, 0, nullptr, -1, &untouched);
  EXPECT_EQ(untouched, 0);  // an empty range sums to 0
}

// Each EXPECT_EXIT runs the call in a child process. The rename it makes is still seen here on
// disk.
TEST(ScrambleDeathTest, AbandoningADamagedFileRenamesItAndExitsWithStatusOne) {
  fixture::TempFolder folder("scramble_broken");
  folder.Write("Map.mps", "damaged");
  const std::string name = folder / "Map.mps";
  EXPECT_EXIT(AbandonDamagedFile(name), ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_TRUE(std::filesystem::exists(name + ".broken"));

  folder.Write("Map.mps", "damaged again");
  // With name.broken already present, the next rename adds an x instead of overwriting.
  EXPECT_EXIT(AbandonDamagedFile(name), ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(std::filesystem::exists(name + ".brokenx"));

  // A file that cannot be renamed (read from an archive, or gone) still ends.
  EXPECT_EXIT(AbandonDamagedFile(folder / "Nowhere/x.dat"), ::testing::ExitedWithCode(1), "");
}

// The reference: one generator step per byte, pass after pass.
void ScrambleOneByteAtATime(uint8_t* buffer, int32_t start, int32_t end, const uint8_t* seeds) {
  // Each pass reseeds from its own seed and steps SCRAMBLE_PASS_STRIDES[k] bytes at a time.
  for (int32_t k = 0; k < 3; ++k) {
    SeedMsvcRandom(seeds[k]);
    for (int64_t i = start; i < end; i += SCRAMBLE_PASS_STRIDES[k]) buffer[i] ^= NextScrambleByte();
  }
}

// expectedNext is drawn right after the byte-at-a-time run. ScrambleBuffer must leave the
// generator at that same point and match every byte, including three spare bytes past the end that
// must stay unchanged. Ranges include an empty one and several odd lengths.
TEST(Scramble, LongBodiesMatchOneStepPerByteAndLeaveTheGeneratorWhereItWouldBe) {
  const struct {
    int32_t start;
    int32_t end;
  } cases[] = {{0, 0}, {0, 7}, {0, 8}, {3, 44}, {20, 61}, {20, 1000}, {5, 4099}};
  const uint8_t seeds[3] = {0xA7, 0x01, 0xFE};
  for (const auto& c : cases) {
    std::vector<uint8_t> fast(static_cast<size_t>(c.end) + 3);
    for (size_t i = 0; i < fast.size(); ++i) fast[i] = static_cast<uint8_t>(i * 31 + 5);
    std::vector<uint8_t> reference = fast;
    ScrambleOneByteAtATime(reference.data(), c.start, c.end, seeds);
    const int expectedNext = NextMsvcRandom();
    ScrambleBuffer(fast.data(), c.start, c.end, 3, seeds, 0, nullptr);
    EXPECT_EQ(NextMsvcRandom(), expectedNext) << c.start << ".." << c.end;
    EXPECT_EQ(fast, reference) << c.start << ".." << c.end;
  }
}

// A body unscrambled part by part, in parts of every size, is the body
// unscrambled whole.
TEST(Scramble, StreamPartsMatchTheWholeBody) {
  const uint8_t seeds[3] = {0x3C, 0x00, 0x91};
  std::vector<uint8_t> whole(5000);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::vector<uint8_t> plain = whole;
  ScrambleBuffer(whole.data(), 0, static_cast<int32_t>(whole.size()), 3, seeds, 0, nullptr);
  const int64_t size = static_cast<int64_t>(plain.size());
  for (const int64_t part : {1, 2, 3, 5, 9, 10, 64, 999, 5000}) {
    std::vector<uint8_t> parts = plain;
    for (int64_t at = 0; at < size; at += part) {
      // Each part gives its offset in the body, so the last part may be shorter. For example,
      // parts of 999 end with 5000 − 4995 = 5 bytes.
      ScrambleStreamPart(parts.data() + at, std::min(part, size - at), at, 3, seeds);
    }
    EXPECT_EQ(parts, whole) << "parts of " << part;
  }
  const uint8_t zero[3] = {0, 0, 0};
  std::vector<uint8_t> untouched = plain;
  ScrambleStreamPart(untouched.data(), 100, 17, 3, zero);
  EXPECT_EQ(untouched, plain);
}
