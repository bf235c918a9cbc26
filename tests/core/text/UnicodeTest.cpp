/*
 * Checks the conversions between UTF-8 and UTF-16 and the rotating buffers that back their
 * returned pointers. Valid text must round-trip exactly, surrogate pairs and a leading byte order
 * mark included, while broken input in either direction becomes replacement characters instead of
 * failing. The ring tests show that a Utf8ToWide or IntToText result stays valid only until ten
 * more calls of that same function on the same thread.
 */
#include "core/text/TextConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Unicode, Utf8AndUtf16RoundTrip) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"\xC3\xA9", u"\u00E9"},
      {"日本語", u"\u65E5\u672C\u8A9E"},
      {"\xEF\xBD\xB1", u"\uFF71"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\xEF\xBB\xBF"
       "A",
       u"\uFEFFA"},
  };
  // Each case is converted both ways, so encoder and decoder are held to the same pair.
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(Utf8ToWide(c.utf8.c_str())), c.utf16) << c.utf8;
    EXPECT_EQ(std::string(WideToUtf8(c.utf16.c_str())), c.utf8) << c.utf8;
  }
}

TEST(Unicode, BrokenUtf8IsReplacedNeverRefused) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xC3", u"a\uFFFD"},  // cut off by the end
      {"\xC3"
       "a",
       u"\uFFFDa"},                                       // a missing continuation
      {"\x80\xBF", u"\uFFFD\uFFFD"},                      // stray continuations
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE3\x81"
       "x",
       u"\uFFFDx"},  // one replacement for the started sequence
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
  };
  // Conversion goes on after each replacement, giving the counts listed in the table.
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(Utf8ToWide(c.utf8)), c.utf16) << c.utf8;
  }
}

// A high surrogate followed by a letter, a lone low surrogate, and a low one placed before a high
// one each turn into one replacement character per unit.
TEST(Unicode, UnpairedSurrogatesBecomeReplacementCharacters) {
  const char16_t high[] = {u'a', 0xD83D, u'b', 0};
  const char16_t low[] = {0xDE00, 0};
  const char16_t reversed[] = {0xDE00, 0xD83D, 0};
  EXPECT_STREQ(WideToUtf8(high),
               "a\xEF\xBF\xBD"
               "b");
  EXPECT_STREQ(WideToUtf8(low), "\xEF\xBF\xBD");
  EXPECT_STREQ(WideToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// A WideToUtf8 call runs between the Utf8ToWide calls; if the two shared one ring, results would
// be overwritten twice as fast. After eleven calls only the first slot has been reused, and it now
// holds "ten".
TEST(ResultRing, ResultLivesThroughTheNextNineCalls) {
  const char* texts[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  const char16_t* results[11];
  for (int i = 0; i < 11; ++i) {
    results[i] = Utf8ToWide(texts[i]);
    WideToUtf8(u"another ring");  // other functions keep rings of their own
  }
  const std::u16string expected[] = {u"ten", u"one",   u"two",   u"three", u"four", u"five",
                                     u"six", u"seven", u"eight", u"nine",  u"ten"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(std::u16string(results[i]), expected[i]) << i;
  }
  EXPECT_EQ(results[10], results[0]);  // the eleventh call took the first one's slot
}

// Calls 1 to 10 of the eleven (values 7 to 70) keep their texts, while the first result now reads
// "70". Both int32 extremes are printed in full.
TEST(ResultRing, IntToTextKeepsTenResults) {
  EXPECT_STREQ(IntToText(0), "0");
  EXPECT_STREQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_STREQ(IntToText(2147483647), "2147483647");
  std::vector<const char*> results;
  for (int i = 0; i < 11; ++i) {
    results.push_back(IntToText(i * 7));
  }
  for (int i = 1; i < 11; ++i) {
    EXPECT_EQ(std::string(results[i]), std::to_string(i * 7));
  }
  EXPECT_EQ(std::string(results[0]), "70");  // overwritten by the eleventh
}

// The worker makes 25 calls to each function, more than a ring holds, yet the main thread's
// earlier results stay intact.
TEST(ResultRing, EachThreadHasItsOwnRing) {
  const char16_t* mine = Utf8ToWide("main thread");
  const char* number = IntToText(42);
  std::thread worker([] {
    for (int i = 0; i < 25; ++i) {
      Utf8ToWide("worker");
      IntToText(i);
      CodePageToUtf8("worker", nullptr, "ENU_USA.1252");
    }
  });
  worker.join();
  EXPECT_EQ(std::u16string(mine), u"main thread");
  EXPECT_STREQ(number, "42");
}

}  // namespace
