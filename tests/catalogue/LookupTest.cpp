/*
 * Checks MessageCatalogue's two lookups. Under the English language a Japanese key gives its
 * English row, under Japanese it gives the key itself, and an unknown key or any other language
 * value gives "<ERROR STRING>". Translate returns pointers into a per-thread ring of thirty
 * results, so a result keeps its text until thirty later found lookups on the same thread; keys
 * that are not found take no slot. LanguageScope writes the global gMessageLanguage and always
 * sets it back to English, which the first test expects as the start value.
 */
#include "catalogue/MessageCatalogue.h"
#include "core/text/TextConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Utf8ToWide takes a C string; this keeps the result as an owned u16string, so it can be compared
// with TranslateWide's results.
std::u16string Utf8ToWideCopy(const std::string& text) { return Utf8ToWide(text.c_str()); }

// Sets the message language for one test and puts the start value back.
class LanguageScope {
 public:
  explicit LanguageScope(int32_t language) { gMessageLanguage = language; }
  // It puts back English rather than the value seen on entry, so after an inner scope of two
  // nested ones ends the language is English.
  ~LanguageScope() { gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH; }
};

// Rows of each group of the table: start-up and core, data and saves,
// interpreter and presentation.
struct Sample {
  // Each key is given twice: as UTF-16 for the lookups, and as UTF-8 to compare with Translate's
  // narrow result and to print in failure messages.
  std::u16string key;
  std::string keyUtf8;
  std::string english;
} const SAMPLES[] = {
    {u"エラー", "エラー", "Error"},
    {u"ボタン15", "ボタン15", "Button 15"},
    {u"■V%d-%.2i:%5d(%s)", "■V%d-%.2i:%5d(%s)", "* V%d-%.2i:%5d(%s)"},
    {u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。",
     "%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。",
     "Unable to write to %s\r\nPlease check access permissions."},
    {u"マップ移動エラー", "マップ移動エラー", "Map move error"},
    {u"コモンイベントファイル \"%s\"が破損しています。", "コモンイベントファイル \"%s\"が破損しています。",
     "Exception : \"%s\" is broken."},
    {u"公式サイトのURLには接続できません", "公式サイトのURLには接続できません", "公式サイトのURLには接続できません"},
    {u"MIDI読み込みエラー", "MIDI読み込みエラー", "MIDI Read Error"},
    {u"エラー：\\v[の「]」が見つかりません", "エラー：\\v[の「]」が見つかりません", "ERROR: Cannot find \\v[ of ]"},
    {u"マップEv %d ", "マップEv %d ", "MapEv %d "},
    {u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", "Cannot locate sound file [%s]\n"},
};

TEST(MessageLookup, EnglishAtStart) {
  EXPECT_EQ(gMessageLanguage, MESSAGE_LANGUAGE_ENGLISH);
  for (const Sample& sample : SAMPLES) {
    EXPECT_EQ(MessageCatalogue::Translate(sample.key), sample.english) << sample.keyUtf8;
    EXPECT_EQ(MessageCatalogue::TranslateWide(sample.key), Utf8ToWideCopy(sample.english)) << sample.keyUtf8;
  }
}

TEST(MessageLookup, JapaneseGivesTheKey) {
  LanguageScope japanese(MESSAGE_LANGUAGE_JAPANESE);
  for (const Sample& sample : SAMPLES) {
    EXPECT_EQ(MessageCatalogue::Translate(sample.key), sample.keyUtf8);
    EXPECT_EQ(MessageCatalogue::TranslateWide(sample.key), sample.key) << sample.keyUtf8;
  }
}

// Each round makes one found lookup and one missing lookup; 31 found results in a ring of thirty
// put the 31st in the first slot. The checks below therefore start at index 1, because index 0
// shares its slot with index 30.
TEST(MessageLookup, TranslateKeepsThirtyResults) {
  const char* results[31];
  for (int i = 0; i < 31; ++i) {
    results[i] = MessageCatalogue::Translate(i % 2 == 0 ? u"エラー" : u"確認");
    // This result is thrown away; if missing keys took slots, the 31st found result would not land
    // on the first slot.
    MessageCatalogue::Translate(u"missing keys do not use the ring");
  }
  for (int i = 1; i < 31; ++i) {
    EXPECT_STREQ(results[i], i % 2 == 0 ? "Error" : "Confirmation") << i;
    for (int j = 1; j < i; ++j) {
      EXPECT_NE(results[i], results[j]);
    }
  }
  EXPECT_EQ(results[30], results[0]);  // the 31st result took the slot of the 1st
}

// Both results are taken under English before the switch; the language is read at each lookup, so
// only new lookups give Japanese.
TEST(MessageLookup, ChangingTheLanguageTakesEffectAtTheNextLookup) {
  const char16_t* wide = MessageCatalogue::TranslateWide(u"確認");
  const char* narrow = MessageCatalogue::Translate(u"確認");
  {
    LanguageScope japanese(MESSAGE_LANGUAGE_JAPANESE);
    EXPECT_STREQ(MessageCatalogue::Translate(u"確認"), "確認");
    EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(u"確認")), u"確認");
    // earlier results keep their text
    EXPECT_STREQ(narrow, "Confirmation");
    EXPECT_EQ(std::u16string(wide), u"Confirmation");
  }
  EXPECT_STREQ(MessageCatalogue::Translate(u"確認"), "Confirmation");
}

TEST(MessageLookup, MissingKeyGivesErrorString) {
  for (int32_t language : {MESSAGE_LANGUAGE_JAPANESE, MESSAGE_LANGUAGE_ENGLISH}) {
    LanguageScope scope(language);
    // The keys are an empty one, an unknown one, a known key with a trailing space and a
    // half-width spelling, so a key matches only when it is exactly equal.
    for (const char16_t* key : {u"", u"no such message", u"エラー ", u"ｴﾗｰ"}) {
      EXPECT_STREQ(MessageCatalogue::Translate(key), "<ERROR STRING>");
      EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(key)), u"<ERROR STRING>");
    }
  }
}

TEST(MessageLookup, OtherLanguagesFindNothingUntilSetBack) {
  // 2 and -1 are neither of the two known languages; under them even a key that has an English row
  // finds nothing.
  for (int32_t language : {2, -1}) {
    LanguageScope scope(language);
    EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "<ERROR STRING>");
    EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(u"エラー")), u"<ERROR STRING>");
  }
  EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "Error");
}

// The worker's 40 lookups would wrap a shared ring of thirty and overwrite mine, so mine keeps
// "Error" only when each thread has its own ring.
TEST(MessageLookup, EachThreadHasItsOwnRing) {
  const char* mine = MessageCatalogue::Translate(u"エラー");
  std::thread worker([] {
    for (int i = 0; i < 40; ++i) {
      MessageCatalogue::Translate(u"確認");
    }
  });
  worker.join();
  EXPECT_STREQ(mine, "Error");
}

}  // namespace
