#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Every message of the program's own is written in the code as its Japanese
// text, which is the key; the catalogue gives it in the current message
// language. A key that is not in the table gives "<ERROR STRING>".

constexpr int32_t MESSAGE_LANGUAGE_JAPANESE = 0;
constexpr int32_t MESSAGE_LANGUAGE_ENGLISH = 1;

// The current message language; English until start-up sets it. Any other
// value makes every lookup give "<ERROR STRING>".
extern int32_t gMessageLanguage;

// One row of the message table. The texts are constant literals, so their
// data() is NUL-terminated.
struct MessageRow {
  std::u16string_view key;
  std::u16string_view english;
  std::string_view keyUtf8;
  std::string_view englishUtf8;
};

namespace MessageCatalogue {

// UTF-8 text of the key in the current language, from a ring of 30 results
// per thread: it stays valid through the next 29 calls that find their key.
const char* Translate(std::u16string_view key);

// UTF-16 text of the key in the current language; valid for the whole run.
const char16_t* TranslateWide(std::u16string_view key);

std::span<const MessageRow> Rows();

}  // namespace MessageCatalogue
