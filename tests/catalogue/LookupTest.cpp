#include "catalogue/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the message language for one test and puts the start value back.
class LanguageScope {
public:
    explicit LanguageScope(int32_t language) { gMessageLanguage = language; }
    ~LanguageScope() { gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH; }
};

TEST(MessageLookup, EnglishAtStart)
{
    EXPECT_EQ(gMessageLanguage, MESSAGE_LANGUAGE_ENGLISH);
    EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "Error");
    EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(u"書き込みエラー")), u"Writing Error");
}

TEST(MessageLookup, JapaneseGivesTheKey)
{
    LanguageScope japanese(MESSAGE_LANGUAGE_JAPANESE);
    EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "エラー");
    EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(u"エラー")), u"エラー");
}

TEST(MessageLookup, MissingKeyGivesErrorString)
{
    for (int32_t language : {MESSAGE_LANGUAGE_JAPANESE, MESSAGE_LANGUAGE_ENGLISH}) {
        LanguageScope scope(language);
        for (const char16_t* key : {u"", u"no such message", u"エラー ", u"ｴﾗｰ"}) {
            EXPECT_STREQ(MessageCatalogue::Translate(key), "<ERROR STRING>");
            EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(key)), u"<ERROR STRING>");
        }
    }
}

TEST(MessageLookup, OtherLanguagesFindNothingUntilSetBack)
{
    for (int32_t language : {2, -1}) {
        LanguageScope scope(language);
        EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "<ERROR STRING>");
        EXPECT_EQ(std::u16string(MessageCatalogue::TranslateWide(u"エラー")), u"<ERROR STRING>");
    }
    EXPECT_STREQ(MessageCatalogue::Translate(u"エラー"), "Error");
}

} // namespace
