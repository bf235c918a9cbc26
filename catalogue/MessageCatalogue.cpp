#include "catalogue/MessageCatalogue.h"

#include "catalogue/MessageRows.h"
#include "core/text/ResultRing.h"

#include <algorithm>
#include <string>
#include <vector>

int32_t gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;

// The rows are constant and both languages are columns of the same row, so a
// change of language needs no rebuild and no result ever dangles; the only
// mutable state is each thread's ring of Translate results.

namespace {

constexpr int TRANSLATE_RING_SIZE = 30;
constexpr const char* ERROR_TEXT = "<ERROR STRING>";
constexpr const char16_t* ERROR_TEXT_WIDE = u"<ERROR STRING>";

const std::vector<const MessageRow*>& RowsByKey() {
  static const std::vector<const MessageRow*> sorted = [] {
    std::vector<const MessageRow*> rows;
    for (const MessageRow& row : MessageCatalogue::Rows()) {
      rows.push_back(&row);
    }
    std::sort(rows.begin(), rows.end(), [](const MessageRow* a, const MessageRow* b) { return a->key < b->key; });
    return rows;
  }();
  return sorted;
}

// The row of the key, or none when the key is missing or the language is
// neither Japanese nor English.
const MessageRow* FindRow(std::u16string_view key, int32_t language) {
  if (language != MESSAGE_LANGUAGE_JAPANESE && language != MESSAGE_LANGUAGE_ENGLISH) {
    return nullptr;
  }
  const std::vector<const MessageRow*>& rows = RowsByKey();
  const auto found = std::lower_bound(rows.begin(), rows.end(), key,
                                      [](const MessageRow* row, std::u16string_view k) { return row->key < k; });
  if (found == rows.end() || (*found)->key != key) {
    return nullptr;
  }
  return *found;
}

}  // namespace

std::span<const MessageRow> MessageCatalogue::Rows() { return {MESSAGE_ROWS, MESSAGE_ROW_COUNT}; }

const char* MessageCatalogue::Translate(std::u16string_view key) {
  const int32_t language = gMessageLanguage;
  const MessageRow* row = FindRow(key, language);
  if (row == nullptr) {
    return ERROR_TEXT;
  }
  thread_local ResultRing<char, TRANSLATE_RING_SIZE> ring;
  return ring.Store(std::string(language == MESSAGE_LANGUAGE_JAPANESE ? row->keyUtf8 : row->englishUtf8));
}

const char16_t* MessageCatalogue::TranslateWide(std::u16string_view key) {
  const int32_t language = gMessageLanguage;
  const MessageRow* row = FindRow(key, language);
  if (row == nullptr) {
    return ERROR_TEXT_WIDE;
  }
  return (language == MESSAGE_LANGUAGE_JAPANESE ? row->key : row->english).data();
}
