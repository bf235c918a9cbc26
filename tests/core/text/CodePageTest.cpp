/*
 * Tests conversion between code-page bytes and UTF-16 text, where the code page is chosen by a
 * locale name such as jpn_jpn.932, whose number selects it. Wide and Bytes wrap the two directions
 * around std::string and std::u16string. The cases cover Shift JIS both ways, replacement of input
 * that has no mapping, the other code pages in the locale table, UTF-16LE and UTF-8, null and
 * empty input, byte order marks, and a UTF-8 conversion that copies embedded code sequences
 * unchanged.
 */
#include "core/text/TextConvert.h"
#include "platform/PlatformCodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The locale name most cases use, selecting code page 932.
const std::string JAPANESE = "jpn_jpn.932";

// The bytes go in as a C string, so a zero byte ends the input; data with embedded zeros must use
// the platform calls directly.
std::u16string Wide(const std::string& locale, const std::string& bytes) {
  return CodePageToWide(locale, bytes.c_str());
}

std::string Bytes(const std::string& locale, const std::u16string& text) {
  return WideToCodePage(locale, text.c_str());
}

TEST(CodePage, ShiftJisDecodesAsWindowsDoes) {
  struct Case {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"\x82\xA0\x82\xA2", u"あい"},
      {"\x93\xFA\x96\x7B", u"日本"},
      {"\xB1\xDF\xA1", u"\uFF71\uFF9F\uFF61"},  // half-width katakana
      {"\x81\x5F", u"\uFF3C"},
      {"\x81\x60", u"\uFF5E"},
      {"\x81\x61", u"\u2225"},
      {"\x81\x7C", u"\uFF0D"},
      {"\x81\x91", u"\uFFE0"},
      {"\x81\x92", u"\uFFE1"},
      {"\x81\xCA", u"\uFFE2"},
      {"\x87\x90", u"\u2252"},  // NEC row 13 duplicate
      {"\xFA\x40", u"\u2170"},  // IBM extension
      {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
      {"A\x5C~", u"A\\~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wide(JAPANESE, c.bytes), c.expected) << c.bytes;
  }
}

// When a character has two codes, encoding picks one: U+2252 decodes from the NEC duplicate but
// encodes to the JIS code. A character with no form in the code page becomes one '?', and so does
// each surrogate pair or lone surrogate.
TEST(CodePage, ShiftJisEncodesAsWindowsDoes) {
  struct Case {
    std::u16string text;
    const char* expected;
  } cases[] = {
      {u"あい", "\x82\xA0\x82\xA2"},
      {u"\uFF71\uFF9F", "\xB1\xDF"},
      {u"\uFF3C\uFF5E\u2225\uFF0D\uFFE0\uFFE1\uFFE2", "\x81\x5F\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA"},
      {u"\u2252", "\x81\xE0"},  // the JIS code wins over the NEC duplicate
      {u"\u2170", "\xFA\x40"},
      {u"\u0080\uF8F0", "\x80\xA0"},
      {u"a\u00E9b", "a?b"},      // no form in the code page
      {u"x\U0001F600y", "x?y"},  // a surrogate pair is one character
      {u"x\xD800y", "x?y"},      // an unpaired surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(JAPANESE, c.text), c.expected);
  }
}

// Bytes that are not valid Shift JIS give U+30FB instead of an error. A lead byte followed by a
// byte that cannot trail yields one U+30FB, and the next byte is then read on its own, as the
// space in the second case shows.
TEST(CodePage, BadShiftJisIsReplacedNeverRefused) {
  struct Case {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"\x85\x40"
       "A",
       u"\u30FB"
       "A"},  // lead and trail, nothing assigned
      {"\x81\x20"
       "A",
       u"\u30FB A"},          // a lead byte before a byte that cannot trail
      {"A\x81", u"A\u30FB"},  // a lead byte cut off by the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wide(JAPANESE, c.bytes), c.expected);
  }
}

TEST(CodePage, OtherCodePagesOfTheTable) {
  struct Case {
    const char* locale;
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {"KOR_KOR.949", "\xB0\xA1\x81\x41", u"\uAC00\uAC02"},
      {"cht_hkg.950", "\xA4\xA4\xA1\x45", u"\u4E2D\u2027"},
      {"chs_chn.936", "\xD6\xD0\x80", u"\u4E2D\u20AC"},
      {"ENU_USA.1252", "\x80\xE9\x9F", u"\u20AC\u00E9\u0178"},
      // the five bytes that 1252 leaves unassigned map to the C1 controls
      {"DEU_DEU.1252", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
  };
  // Every row is checked in both directions, so its bytes and its text must map exactly onto each
  // other.
  for (const Case& c : cases) {
    EXPECT_EQ(Wide(c.locale, c.bytes), c.text) << c.locale;
    EXPECT_EQ(Bytes(c.locale, c.text), c.bytes) << c.locale;
  }
}

// The code page is the number after the dot, or the whole name when there is no dot. Leading
// digits are read and anything after them is ignored, and a plus sign is accepted. A name with no
// digits gives 0, and a number too large to hold gives -1.
TEST(CodePage, LocaleNamesNameCodePages) {
  struct Case {
    const char* name;
    int codePage;
  } cases[] = {
      {"jpn_jpn.932", 932},
      {"KOR_KOR.949", 949},
      {"cht_hkg.950", 950},
      {"chs_chn.936", 936},
      {"ENU_USA.1252", 1252},
      {"DEU_DEU.1252", 1252},
      {"", 0},
      {"932", 932},
      {"abc", 0},
      {"x.1252abc", 1252},
      {"x.+65001", 65001},
      {"x.99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageOfLocaleName(c.name), c.codePage) << c.name;
  }
}

TEST(CodePage, Utf16AndUtf8CodePages) {
  std::u16string wide;
  // UTF-16LE data holds zero bytes, so it goes straight to the platform call with its length given
  // explicitly.
  ASSERT_TRUE(PlatformCodePageToWide(CODE_PAGE_UTF16LE, std::string("A\0\x42\x30\x3D\xD8\x00\xDE", 8), wide));
  EXPECT_EQ(wide, u"A\u3042\U0001F600");
  ASSERT_TRUE(PlatformCodePageToWide(CODE_PAGE_UTF16LE, std::string("A\0B", 3), wide));
  EXPECT_EQ(wide, u"A\uFFFD");  // an odd byte at the end
  std::string bytes;
  ASSERT_TRUE(PlatformWideToCodePage(CODE_PAGE_UTF16LE, u"A\u3042", bytes));
  EXPECT_EQ(bytes, std::string("A\0\x42\x30", 4));
  // Under 65001, an invalid UTF-8 byte becomes one U+FFFD.
  EXPECT_EQ(Wide("x.65001", "\xE3\x81\x82\xFF"), u"\u3042\uFFFD");
  EXPECT_EQ(Bytes("x.65001", u"\u3042"), "\xE3\x81\x82");
}

TEST(CodePage, MissingTextIsTakenAsEmpty) {
  EXPECT_EQ(std::u16string(Utf8ToWide(nullptr)), u"");
  EXPECT_STREQ(WideToUtf8(nullptr), "");
  EXPECT_EQ(std::u16string(CodePageToWide(JAPANESE, nullptr)), u"");
  EXPECT_STREQ(WideToCodePage(JAPANESE, nullptr), "");
  EXPECT_STREQ(Utf8ToCodePage(JAPANESE, nullptr), "");
  EXPECT_EQ(CodePageToUtf8(nullptr, nullptr, JAPANESE), "");
}

TEST(CodePage, ALongDamagedTextIsReplacedByteByByte) {
  // Each of the 20000 bytes becomes one '?', so the output is as long as the input and the long
  // text is neither cut short nor refused.
  const std::string damaged(20000, '\xFF');  // no byte of 949
  const std::u16string wide = Wide("KOR_KOR.949", damaged);
  EXPECT_EQ(wide.size(), damaged.size());
  EXPECT_EQ(wide.find_first_not_of(u'?'), std::u16string::npos);
}

TEST(CodePage, UnknownCodePageGivesEmptyText) {
  // An unassigned number such as 12345, or a negative one as in x.-5, gives empty output in every
  // direction tested.
  EXPECT_EQ(Wide("x.12345", "abc"), u"");
  EXPECT_EQ(Bytes("x.12345", u"abc"), "");
  EXPECT_EQ(CodePageToUtf8("abc", nullptr, "x.-5"), "");
}

TEST(CodePage, EmptyLocaleNameUsesTheAnsiCodePage) {
  // Whatever the ANSI code page of this system, ASCII passes unchanged.
  EXPECT_EQ(Wide("", "Hello"), u"Hello");
  // Charset 7 is outside the table, so its name is empty and the ANSI code page applies here too.
  EXPECT_EQ(Bytes(gLocaleNames[7], u"Hello"), "Hello");
}

TEST(CodePage, CharsetNumbersOutsideTheTableSelectTheAnsiCodePage) {
  EXPECT_EQ(gLocaleNames[1], "jpn_jpn.932");
  EXPECT_EQ(gLocaleNames[6], "DEU_DEU.1252");
  // The lookup goes by charset number, and any number the table doesn't hold, negative ones
  // included, gives the empty name.
  for (int charset : {7, 9, 10, 127, -1, -128}) {
    EXPECT_EQ(gLocaleNames[charset], "") << charset;
  }
}

TEST(CodePage, WideToCodePageDropsALeadingByteOrderMark) {
  // A leading U+FEFF or U+FFFE is dropped when text follows it. On its own the mark is converted:
  // to '?' in 1252 and to the three UTF-8 mark bytes in 65001.
  EXPECT_EQ(Bytes("ENU_USA.1252", u"\uFEFFA"), "A");
  EXPECT_EQ(Bytes("ENU_USA.1252", u"\uFFFEA"), "A");
  EXPECT_EQ(Bytes("ENU_USA.1252", u"\uFEFF"), "?");  // alone it is converted
  EXPECT_EQ(Bytes("x.65001", u"\uFEFF"), "\xEF\xBB\xBF");
}

TEST(CodePage, CodePageToUtf8ReportsItsLength) {
  // The length reported is the UTF-8 byte count: each of the two characters takes three bytes,
  // which gives 6, and empty input gives 0.
  int32_t length = -1;
  EXPECT_EQ(CodePageToUtf8("", &length, JAPANESE), "");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(CodePageToUtf8("\x93\xFA\x96\x7B", &length, JAPANESE), "日本");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(Utf8ToCodePage(JAPANESE, "日本"), std::string("\x93\xFA\x96\x7B"));
}

// Byte 0x01 starts a sequence that is copied unconverted. The byte after it gives the sequence's
// length, counting itself, so in 0x01 0x03 X Y the length 3 covers 0x03, X and Y, and conversion
// resumes at the next byte.
TEST(CodePage, KeepingCodesCopiesCompiledSequences) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\x82\xA0", "あ"},
      {"\x82\xA0\x01\x03XY\x82\xA2", "あ\x01\x03XYい"},
      {"\x01\x02Z\x82\xA0", "\x01\x02Zあ"},
      // a length byte of 16 or more: the whole text is converted
      {"\x82\xA0\x01\x10\x82\xA2", "あ\x01\x10い"},
      // a sequence running past the end is copied up to the end
      {"\x82\xA0\x01\x05X", "あ\x01\x05X"},
      {"\x82\xA0\x01", "あ\x01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf8KeepingCodes(c.text, JAPANESE), c.expected);
  }
}

}  // namespace
