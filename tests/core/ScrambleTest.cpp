#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/Scramble.h"
#include "tools/fixture/TempFolder.h"

TEST(Scramble, GeneratorMatchesTheMsvcSequence) {
  SeedMsvcRandom(1);
  EXPECT_EQ(NextMsvcRandom(), 41);
  EXPECT_EQ(NextMsvcRandom(), 18467);
  EXPECT_EQ(NextMsvcRandom(), 6334);
}

TEST(Scramble, CheckVectorOfThreePasses) {
  std::array<uint8_t, 16> body{};
  const uint8_t seeds[3] = {0x11, 0x22, 0x33};
  ScrambleBuffer(body.data(), 0, 16, 3, seeds, 0, nullptr);
  const std::array<uint8_t, 16> expected = {0x00, 0xcf, 0x89, 0x8e, 0xb0, 0x93, 0xd4, 0x77,
                                            0x1a, 0xbe, 0x06, 0xe1, 0xf9, 0x97, 0xd1, 0xfd};
  EXPECT_EQ(body, expected);
}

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

TEST(ScrambleDeathTest, AbandoningADamagedFileRenamesItAndExitsWithStatusOne) {
  fixture::TempFolder folder("scramble_broken");
  folder.Write("Map.mps", "damaged");
  const std::string name = folder / "Map.mps";
  EXPECT_EXIT(AbandonDamagedFile(name), ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_TRUE(std::filesystem::exists(name + ".broken"));

  folder.Write("Map.mps", "damaged again");
  EXPECT_EXIT(AbandonDamagedFile(name), ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(std::filesystem::exists(name + ".brokenx"));

  // A file that cannot be renamed (read from an archive, or gone) still ends.
  EXPECT_EXIT(AbandonDamagedFile(folder / "Nowhere/x.dat"), ::testing::ExitedWithCode(1), "");
}
