/*
 * Checks text helpers: Base64 encoding against the standard vectors, URL form encoding,
 * replacement of every occurrence in narrow and UTF-16 strings, and printf-style formatting that
 * also takes "%I64d".
 */
#include "core/text/Base64.h"
#include "core/text/FormatText.h"
#include "core/text/StringUtilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Base64, StandardVectors) {
  struct Case {
    std::string data;
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xFF\xFE\x3E\x3F", 5), "AP/+Pj8="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBase64(c.data.data(), static_cast<int32_t>(c.data.size())), c.encoded) << c.data;
  }
  // A null buffer with length 0 and a negative length both give an empty string.
  EXPECT_EQ(EncodeBase64(nullptr, 0), "");
  EXPECT_EQ(EncodeBase64("abc", -3), "");
}

// 100 bytes make 34 groups of three, the last one partly filled, so the result is 34 × 4 = 136
// characters, with no line breaks however long it gets.
TEST(Base64, LongDataStaysOnOneLine) {
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<uint8_t>(i * 37);
  }
  const std::string encoded = EncodeBase64(data.data(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(encoded.size(), 136u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

// Letters, digits and "&*-.=_" pass through unchanged and a space becomes "+". Every other byte
// becomes "%" and two upper-case hex digits, and each UTF-8 byte of a multibyte character is
// encoded separately.
TEST(UrlEncode, KeepsFormCharactersAndEncodesTheRest) {
  struct Case {
    std::string text;
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"aZ09&*-.=_", "aZ09&*-.=_"},
      {"a b", "a+b"},
      {"/:?~", "%2F%3A%3F%7E"},
      {"é", "%C3%A9"},
      {"%+", "%25%2B"},
      {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
      {"name=テ st", "name=%E3%83%86+st"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlEncode(c.text), c.encoded) << c.text;
  }
}

// The search goes on after each inserted replacement, so "a" → "aa" on "aaa" gives six letters
// instead of looping forever. Matches never overlap, so "aaa" with "aa" → "b" gives "ba", and an
// empty search changes nothing.
TEST(ReplaceAll, InsertedTextIsNotSearchedAgain) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"abcabc", "bc", "", "aa"},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "", "x", "abc"},
      {"", "a", "b", ""},
      {"Data/", "/", ".kivo", "Data.kivo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.result) << c.text << " " << c.search;
  }
  EXPECT_EQ(ReplaceAllWide(u"Data/", u"/", u".kivo"), u"Data.kivo");
  EXPECT_EQ(ReplaceAllWide(u"ああ", u"あ", u"ああ"), u"ああああ");
  EXPECT_EQ(ReplaceAllWide(u"x", u"", u"y"), u"x");
}

// "%I64d" reads a 64-bit argument, which 1 << 40 printing in full shows. "%%" stays a literal
// percent, and a result of over 5000 characters is not cut short.
TEST(FormatText, TakesTheSixtyFourBitLength) {
  EXPECT_EQ(FormatText("%s=%d", "a", 5), "a=5");
  EXPECT_EQ(FormatText("%I64d.%I64dms", int64_t{12}, int64_t{-3}), "12.-3ms");
  EXPECT_EQ(FormatText("%I64d", int64_t{1} << 40), "1099511627776");
  EXPECT_EQ(FormatText("%5d|%.2i|% d|%%I64d", 42, 7, 3), "   42|07| 3|%I64d");
  EXPECT_EQ(FormatText(""), "");
  const std::string longText(5000, 'x');
  EXPECT_EQ(FormatText("<%s>", longText.c_str()), "<" + longText + ">");
}

}  // namespace
