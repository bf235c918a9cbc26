#include <gtest/gtest.h>

#include "presentation/ErrorBoxText.h"

namespace {

TEST(ErrorBoxText, HalvesNeverCutACharacter) {
  struct Case {
    std::string text;
    std::string first;
  } cases[] = {
      {"abcdef", "abc"},    {"abcde", "ab"}, {"", ""}, {"a", ""},
      {"あいう", "あ"},      // 9 bytes: the cut at 4 falls inside "い"
      {"aあい", "a"},        // 7 bytes: the cut at 3 falls inside "あ", moved to 1
      {"ab\xE3\x81", "ab"},  // a character cut off by the end stays whole in the second half
  };
  for (const Case& c : cases) {
    const TextHalves halves = SplitTextInHalves(c.text);
    EXPECT_EQ(halves.first + halves.second, c.text);
    EXPECT_EQ(halves.first, c.first) << c.text;
  }
}

}  // namespace
