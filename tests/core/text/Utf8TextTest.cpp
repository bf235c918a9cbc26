#include "core/text/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, ValidityByLeadBytes) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"abc", true},
      {"\xE3\x81\x82", true},
      {"\xC0\x80", true},      // overlong forms are not looked for
      {"\xED\xA0\x80", true},  // nor surrogates
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},  // cut off by the end
      {"\xE3\x81", false},
      {"\x80", false},
      {"a\xBF", false},
      {"\xF8\x80\x80\x80\x80", false},
      {"\xE3"
       "ab",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  }
  EXPECT_FALSE(IsValidUtf8(nullptr));
}

TEST(Utf8Text, DisplayWidthInHalfWidthCells) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"日本", 4},
      {"\xEF\xBD\xB1", 1},              // U+FF71, half-width katakana
      {"\xEF\xBD\xA6\xEF\xBE\x9F", 2},  // U+FF66 and U+FF9F, both ends of the katakana
      {"\xEF\xBF\x9F", 1},              // U+FFDF, the last half-width form
      {"\xEF\xBD\xA5", 2},              // U+FF65 is not among them
      {"\xEF\xBF\xA0", 2},              // U+FFE0, a full-width sign
      {"\xEA\xBE\x80", 2},              // a Hangul syllable with the same tail bytes
      {"a\nb", 2},                      // control bytes count nothing
      {"a\x7F\x80\xC1\xF5"
       "b",
       2},  // stray bytes count nothing
      {"\xC3\xA9", 2},
      {"\xF0\x9F\x98\x80", 2},
      {"a\xE6\x97", 3},  // a character cut off by the end counts 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetTextDisplayWidth(c.text), c.width) << c.text;
  }
  EXPECT_EQ(GetTextDisplayWidth(nullptr), 0);
}

}  // namespace
