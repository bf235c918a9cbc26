// Number lists against a plain vector: the same edits give the same numbers,
// on both sides of the length where the count leaves the list's address for
// the front of its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "data/NumberList.h"

namespace {

// Drives random edits on both lists. The seed is fixed at 37, so a failing round and step replays
// exactly, and counts below 20 take lengths back and forth over small sizes.
TEST(NumberList, EditsMatchAPlainVector) {
  std::mt19937 random(37);
  for (int round = 0; round < 200; ++round) {
    NumberList numbers;
    std::vector<int32_t> plain;
    for (int step = 0; step < 30; ++step) {
      const size_t count = random() % 20;
      const auto value = static_cast<int32_t>(random());
      // There are five cases: push, overwrite, resize with fill, assign, and the copy round trip
      // in default.
      switch (random() % 5) {
        case 0:
          numbers.push_back(value);
          plain.push_back(value);
          break;
        case 1:
          if (!plain.empty()) {
            const size_t at = random() % plain.size();
            numbers[at] = value;
            plain[at] = value;
          }
          break;
        case 2:
          numbers.resize(count, value);
          plain.resize(count, value);
          break;
        case 3:
          numbers.assign(count, value);
          plain.assign(count, value);
          break;
        default: {
          // The copy is taken before the list is overwritten with two numbers and then assigned
          // back. This checks that copy assignment replaces the contents, and filling plain from
          // the copy's iterators also checks iteration.
          const NumberList copy(numbers);
          numbers = {value, -value};
          plain = {value, -value};
          numbers = copy;
          plain.assign(copy.begin(), copy.end());
        }
      }
      ASSERT_EQ(numbers.size(), plain.size()) << "round " << round << " step " << step;
      ASSERT_EQ(numbers, plain) << "round " << round << " step " << step;
      ASSERT_EQ(numbers.empty(), plain.empty());
    }
  }
}

TEST(NumberList, CountsAroundTheLongestListCountedInItsAddress) {
  // Counts from 14 to 17 sit around the switch-over length named in the file's opening comment; 1
  // and 1000 lie far on either side of it.
  for (const size_t count : {1u, 14u, 15u, 16u, 17u, 1000u}) {
    NumberList numbers;
    for (size_t i = 0; i < count; ++i) numbers.push_back(static_cast<int32_t>(i) - 7);
    ASSERT_EQ(numbers.size(), count);
    EXPECT_EQ(numbers[0], -7);
    // Worked value: the last number pushed is (count − 1) − 7, which is count − 8.
    EXPECT_EQ(numbers[count - 1], static_cast<int32_t>(count) - 8);
    // Copies and moves keep the numbers and leave the original as it was or empty.
    const NumberList copy = numbers;
    numbers[0] = 99;
    EXPECT_EQ(copy[0], -7);
    NumberList moved = std::move(numbers);
    EXPECT_EQ(moved.size(), count);
    EXPECT_EQ(moved[0], 99);
    EXPECT_TRUE(numbers.empty());
    moved.resize(count + 1, 5);
    EXPECT_EQ(moved[count], 5);
    // The comparison starts at index 1 because index 0 was changed to 99 before the move; the copy
    // keeps −7 there.
    EXPECT_TRUE(std::equal(copy.begin() + 1, copy.end(), moved.begin() + 1));
  }
}

// Growing to 20 and shrinking back to 2 shows that equality looks only at the live numbers. The
// lists {1, 2} and {1, 2, 0} still differ by length, even though the extra number is 0.
TEST(NumberList, EqualNumbersCompareEqualHoweverMade) {
  NumberList grown{1, 2, 3};
  grown.resize(20, 0);
  grown.resize(2);
  EXPECT_EQ(grown, NumberList({1, 2}));
  EXPECT_NE(grown, NumberList({1, 3}));
  EXPECT_NE(grown, NumberList({1, 2, 0}));
  grown.resize(0);
  EXPECT_EQ(grown, NumberList());
  EXPECT_TRUE(grown.empty());
  EXPECT_EQ(grown.begin(), grown.end());
}

}  // namespace
