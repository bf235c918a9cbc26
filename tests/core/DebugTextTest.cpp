// The debug text's bound: what it holds after appends that pass it, and its
// dropping held beside the rule written plainly over random appends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/DebugText.h"

namespace {

// The rule written plainly: everything ever appended, then whole lines
// dropped from the front while the rest passes the bound; a last line longer
// than the bound alone keeps its newest bytes.
std::string PlainHeld(std::string text, size_t bound) {
  while (text.size() > bound) {
    const size_t feed = text.find('\n');
    if (feed == std::string::npos || feed + 1 == text.size()) return text.substr(text.size() - bound);
    text.erase(0, feed + 1);
  }
  return text;
}

// A wrong rule planted beside it: the oldest bytes dropped, not whole lines.
std::string BytesDropped(std::string text, size_t bound) {
  return text.size() > bound ? text.substr(text.size() - bound) : text;
}

TEST(DebugText, HoldsTheNewestWholeLinesWithinItsBound) {
  const struct {
    const char* name;
    std::vector<std::string> appends;
    std::string held;
  } cases[] = {
      {"within the bound", {"ab\r\n", "cd\r\n"}, "ab\r\ncd\r\n"},
      {"exactly at the bound", {"012345\r\n", "6789ab\r\n"}, "012345\r\n6789ab\r\n"},
      {"one byte past it drops the oldest line", {"012345\r\n", "6789abc\r\n"}, "6789abc\r\n"},
      {"many small lines", {"l1\r\n", "l2\r\n", "l3\r\n", "l4\r\n", "l5\r\n", "l6\r\n"}, "l3\r\nl4\r\nl5\r\nl6\r\n"},
      {"a line given in pieces counts whole",
       {"l1\r\n", "l2\r\n", "l3\r\n", "long", "er\r\n"},
       "l2\r\nl3\r\nlonger\r\n"},
      {"a line bigger than the bound keeps its newest bytes",
       {"l1\r\n", "0123456789abcdefXY\r\n"},
       "456789abcdefXY\r\n"},
      {"the next line after it", {"0123456789abcdefXY\r\n", "next\r\n"}, "next\r\n"},
      {"an open line past the bound", {"l1\r\n", "0123456789abcdefghij"}, "456789abcdefghij"},
  };
  for (const auto& c : cases) {
    Game_DebugText text(16);
    std::string all;
    for (const std::string& append : c.appends) {
      text.Append(append);
      all += append;
    }
    EXPECT_EQ(text.View(), c.held) << c.name;
    EXPECT_EQ(PlainHeld(all, 16), c.held) << c.name;
  }
}

TEST(DebugText, ClearEmptiesIt) {
  Game_DebugText text(8);
  text.Append("0123\r\n45\r\n");
  text.Clear();
  EXPECT_TRUE(text.Empty());
  text.Append("ab\r\n");
  EXPECT_EQ(text.View(), "ab\r\n");
}

// Appends of random pieces (line feeds, carriage returns, letters; from
// nothing to three bounds long) and now and then a clear, on random bounds:
// after each step the text holds what the plain rule gives for everything
// appended since the last clear. The byte-dropping rule fails the same
// comparison.
TEST(DebugText, DroppingMatchesThePlainRuleOverRandomAppends) {
  std::mt19937 random(20261216);
  int plantedDiffers = 0;
  for (int round = 0; round < 200; ++round) {
    const size_t bound = 1 + random() % 40;
    Game_DebugText text(bound);
    std::string all;
    for (int step = 0; step < 60; ++step) {
      if (random() % 25 == 0) {
        text.Clear();
        all.clear();
        continue;
      }
      std::string piece(random() % (3 * bound + 1), 'x');
      for (char& c : piece) c = "ab\r\n\n"[random() % 5];
      text.Append(piece);
      all += piece;
      const std::string held = PlainHeld(all, bound);
      ASSERT_EQ(text.View(), held) << "round " << round << " step " << step << " bound " << bound;
      if (BytesDropped(all, bound) != held) ++plantedDiffers;
    }
  }
  EXPECT_GT(plantedDiffers, 0);
}

}  // namespace
