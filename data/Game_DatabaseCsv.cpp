// Database types as comma-separated text: the writer, which produces one
// form only (byte-order mark, quoted item names, every field followed by a
// comma, CR LF, quotes inside texts doubled), and the reader, which takes what editors and hand edits
// make of it (quoted or bare fields, doubled quotes, line breaks inside
// quotes, files without a mark in UTF-8 or the data's code page).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr char CODE_LEAD = '\x01';
// Lengths of compiled code sequences stay far below this; a larger byte after
// a lead byte is no sequence.
constexpr unsigned char CODE_LENGTH_LIMIT = 128;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The leading decimal number of a field as the C library's atoi reads it
// (blanks, a sign, digits), held to the 32-bit range instead of overflowing.
int32_t FieldNumber(std::string_view field) {
  size_t at = 0;
  while (at < field.size() && IsSpace(field[at])) ++at;
  bool negative = false;
  if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
  int64_t value = 0;
  constexpr int64_t LIMIT = int64_t{INT32_MAX} + 1;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
    value = value * 10 + (field[at] - '0');
    if (value > LIMIT) value = LIMIT;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// The byte length of the code sequence at position at of text (which ends at
// end), or 0 when the lead byte there starts none that fits.
size_t CodeSequenceLength(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return 0;
  const unsigned char length = static_cast<unsigned char>(text[at + 1]);
  if (length >= CODE_LENGTH_LIMIT || at + length >= text.size()) return 0;
  return static_cast<size_t>(length) + 1;
}

// A text as a quoted field: its double quotes doubled, so that it reads back
// as it was; code sequences are copied whole, as the reader takes them.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (size_t at = 0; at < text.size();) {
    if (text[at] == CODE_LEAD) {
      if (const size_t length = CodeSequenceLength(text, at)) {
        out += text.substr(at, length);
        at += length;
        continue;
      }
    }
    if (text[at] == '"') out += '"';
    out += text[at++];
  }
  out += "\",";
}

enum class FieldState { START, QUOTED, BARE, AFTER_QUOTE };

// One pass over the data lines of a text: stores the fields (when store is
// set) and counts the lines.
class CsvReader {
 public:
  CsvReader(Game_Database& database, int32_t type, int32_t first, bool store, bool utf8)
      : database_(database), type_(type), first_(first), store_(store), utf8_(utf8) {
    if (type >= 0 && type < database.GetTypeCount()) {
      const std::vector<int32_t>& codes = database.types[static_cast<size_t>(type)].itemCodes;
      itemCount_ = static_cast<int32_t>(std::min<size_t>(codes.size(), DB_ITEM_SETTING_COUNT));
      for (int32_t item = 0; item < itemCount_; ++item)
        kinds_[item] = codes[static_cast<size_t>(item)] / DB_ITEM_CODE_NUMBER;
    }
  }

  int32_t Read(std::string_view text, int32_t count) {
    size_t at = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == CODE_LEAD) {
        if (const size_t length = CodeSequenceLength(text, at)) {
          TakeSequence(text.substr(at, length));
          at += length;
          continue;
        }
      }
      ++at;
      switch (c) {
        case '\r': break;
        case '"':
          if (state_ == FieldState::START) {
            state_ = FieldState::QUOTED;
          } else if (state_ == FieldState::QUOTED) {
            if (at < text.size() && text[at] == '"') {
              field_ += '"';
              ++at;
            } else {
              StoreField();
              state_ = FieldState::AFTER_QUOTE;
            }
          } else {
            TakeByte(c);
          }
          break;
        case ',':
          if (state_ == FieldState::QUOTED) {
            field_ += c;
          } else {
            if (state_ != FieldState::AFTER_QUOTE) StoreField();
            ++field_number_;
            state_ = FieldState::START;
          }
          break;
        case '\n':
          if (state_ == FieldState::QUOTED) {
            field_ += "\r\n";
            break;
          }
          // A line feed where a field would start closes no field: the item keeps its value.
          if (state_ == FieldState::BARE) StoreField();
          if (++line_ == count) return count;
          field_number_ = 0;
          state_ = FieldState::START;
          break;
        default: TakeByte(c); break;
      }
    }
    // A line that no line feed ended counts when anything of it was read; a
    // field that nothing closed is not stored.
    const bool atLineStart = state_ == FieldState::START && field_number_ == 0;
    return line_ + (atLineStart ? 0 : 1);
  }

 private:
  void TakeByte(char c) {
    if (state_ == FieldState::AFTER_QUOTE) return;
    if (state_ == FieldState::START) state_ = FieldState::BARE;
    field_ += c;
  }
  void TakeSequence(std::string_view sequence) {
    if (state_ == FieldState::AFTER_QUOTE) return;
    if (state_ == FieldState::START) state_ = FieldState::BARE;
    field_ += sequence;
  }
  // The field read so far into its item of the current data; it starts empty again.
  void StoreField() {
    const int64_t row = int64_t{first_} + line_;
    if (store_ && field_number_ < itemCount_ && row <= INT32_MAX) {
      const int32_t data = static_cast<int32_t>(row);
      if (kinds_[field_number_] == DB_ITEM_KIND_NUMBER) {
        database_.SetNumber(type_, data, field_number_, FieldNumber(field_));
      } else if (kinds_[field_number_] == DB_ITEM_KIND_STRING) {
        database_.SetString(type_, data, field_number_,
                            utf8_ ? field_ : CodePageToUtf8KeepingCodes(field_, gLocaleNames[gDataCharset]));
      }
    }
    field_.clear();
  }

  Game_Database& database_;
  int32_t type_;
  int32_t first_;
  bool store_;
  bool utf8_;
  int32_t itemCount_ = 0;
  int32_t kinds_[DB_ITEM_SETTING_COUNT] = {};
  FieldState state_ = FieldState::START;
  std::string field_;
  int32_t field_number_ = 0;
  int32_t line_ = 0;
};

}  // namespace

std::string Game_Database::BuildCsvText(int32_t type, int32_t first, int32_t count) const {
  std::vector<int32_t> kinds;
  if (type >= 0 && type < GetTypeCount()) {
    for (const int32_t code : types[static_cast<size_t>(type)].itemCodes) kinds.push_back(code / DB_ITEM_CODE_NUMBER);
  }
  std::string text(BYTE_ORDER_MARK);
  const Game_DatabaseTypeDef* def = FindTypeDef(type);
  for (size_t item = 0; item < kinds.size(); ++item) {
    AppendQuoted(text, def != nullptr && item < def->itemNames.size() ? def->itemNames[item] : std::string());
  }
  text += "\r\n";
  char number[16];
  const int64_t end = int64_t{first} + std::max(count, 0);
  for (int64_t row = first; row < end && row <= INT32_MAX; ++row) {
    const int32_t data = static_cast<int32_t>(row);
    for (int32_t item = 0; item < static_cast<int32_t>(kinds.size()); ++item) {
      if (kinds[static_cast<size_t>(item)] == DB_ITEM_KIND_NUMBER) {
        const int length = std::snprintf(number, sizeof number, "%d,", GetNumber(type, data, item));
        text.append(number, static_cast<size_t>(length));
      } else if (kinds[static_cast<size_t>(item)] == DB_ITEM_KIND_STRING) {
        AppendQuoted(text, GetString(type, data, item));
      }
    }
    text += "\r\n";
  }
  return text;
}

bool Game_Database::ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) const {
  const std::string relative = NormalizePathSeparators(path);
  if (!IsSafeRelativePath(relative, 1)) return false;
  const std::string text = BuildCsvText(type, first, count);
  std::FILE* file = PlatformOpenFileForWriting(gGameFolder + relative, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // A file that did not close may have lost its last bytes.
  return std::fclose(file) == 0 && written;
}

int32_t Game_Database::ImportCsv(std::string_view text, int32_t type, int32_t first, int32_t count, bool store) {
  // The text ends at its first 0 byte.
  text = text.substr(0, text.find('\0'));
  bool utf8 = true;
  if (text.starts_with(BYTE_ORDER_MARK)) {
    text.remove_prefix(BYTE_ORDER_MARK.size());
  } else {
    utf8 = IsValidUtf8(std::string(text).c_str());
  }
  // The header line of item names is not read.
  const size_t header = text.find('\n');
  if (header == std::string_view::npos || count <= 0) return 0;
  text.remove_prefix(header + 1);
  CsvReader reader(*this, type, first, store, utf8);
  return reader.Read(text, count);
}

bool ReadCsvFile(const std::string& path, std::string& text) {
  const std::string relative = NormalizePathSeparators(path);
  std::vector<uint8_t> bytes;
  if (!IsSafeRelativePath(relative, 1) || !PlatformReadWholeFile(relative, bytes)) {
    ReportErrorAt(Translated(u"読み込みエラー"), FormatTranslated(u"データファイル %s がありません", path.c_str()),
                  ErrorLocation());
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}
