// Database types as comma-separated text: the writer, which produces one
// form only (byte-order mark, quoted item names, every field followed by a
// comma, CR LF, quotes inside texts doubled), and the reader, which takes what editors and hand edits
// make of it (quoted or bare fields, doubled quotes, line breaks inside
// quotes, files without a mark in UTF-8 or the data's code page).
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view CSV_LINE_END = "\r\n";
// The longest number field: "-2147483648,".
constexpr size_t CSV_NUMBER_FIELD_BYTES = 12;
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
    // Runs of plain bytes are copied at once.
    size_t end = at;
    while (end < text.size() && text[end] != '"' && text[end] != CODE_LEAD) ++end;
    out.append(text, at, end - at);
    at = end;
    if (at == text.size()) break;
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

void AppendNumber(std::string& out, int32_t value) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
  out += ',';
}

// The bytes of a field's plain run from at on: those the reader only appends
// in the state it is in (a quoted field ends at a quote, a bare one at a
// comma; line ends and code sequences are read one at a time).
size_t PlainRunLength(std::string_view text, size_t at, char fieldEnd) {
  size_t end = at;
  while (end < text.size()) {
    const char c = text[end];
    // Every byte that can end a run is a comma or below it.
    if (static_cast<unsigned char>(c) <= ',' && (c == fieldEnd || c == '\n' || c == '\r' || c == CODE_LEAD)) break;
    ++end;
  }
  return end - at;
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
      if (state_ == FieldState::QUOTED || state_ == FieldState::BARE) {
        if (const size_t run = PlainRunLength(text, at, state_ == FieldState::QUOTED ? '"' : ',')) {
          // A counting pass keeps no field.
          if (store_) field_.append(text, at, run);
          at += run;
          continue;
        }
      }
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
  // A counting pass keeps no field, and there a plain byte or a code
  // sequence leaves a field start as it is: the counts the database command
  // grows a type by depend on it (a quote after plain bytes opens a quoted
  // field, a last line of one bare field counts no line).
  void TakeByte(char c) {
    if (!store_ || state_ == FieldState::AFTER_QUOTE) return;
    if (state_ == FieldState::START) state_ = FieldState::BARE;
    field_ += c;
  }
  void TakeSequence(std::string_view sequence) {
    if (!store_ || state_ == FieldState::AFTER_QUOTE) return;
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

size_t Game_Database::CsvTextBytesAtMost(int32_t type, int64_t first, int64_t end,
                                         const std::vector<int32_t>& kinds) const {
  size_t bytes = 0;
  const int64_t stored = std::min<int64_t>(end, std::max(GetDataCount(type), 0));
  for (int64_t row = std::max<int64_t>(first, 0); row < stored; ++row) {
    bytes += CSV_LINE_END.size();
    for (int32_t item = 0; item < static_cast<int32_t>(kinds.size()); ++item) {
      if (kinds[static_cast<size_t>(item)] == DB_ITEM_KIND_NUMBER) {
        bytes += CSV_NUMBER_FIELD_BYTES;
      } else if (const std::optional<std::string_view> text = FindString(type, static_cast<int32_t>(row), item)) {
        bytes += text->size() + static_cast<size_t>(std::count(text->begin(), text->end(), '"')) + 3;
      }
    }
  }
  return bytes;
}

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
  text += CSV_LINE_END;
  const int64_t end = int64_t{first} + std::max(count, 0);
  // Made at its full size at once: a large type's text is not copied as it grows.
  text.reserve(text.size() + CsvTextBytesAtMost(type, first, end, kinds));
  for (int64_t row = first; row < end && row <= INT32_MAX; ++row) {
    const int32_t data = static_cast<int32_t>(row);
    for (int32_t item = 0; item < static_cast<int32_t>(kinds.size()); ++item) {
      if (kinds[static_cast<size_t>(item)] == DB_ITEM_KIND_NUMBER) {
        AppendNumber(text, GetNumber(type, data, item));
      } else if (kinds[static_cast<size_t>(item)] == DB_ITEM_KIND_STRING) {
        // A missing cell takes the checked read, which reports it.
        if (const std::optional<std::string_view> cell = FindString(type, data, item)) {
          AppendQuoted(text, *cell);
        } else {
          AppendQuoted(text, GetString(type, data, item));
        }
      }
    }
    text += CSV_LINE_END;
  }
  return text;
}

bool Game_Database::ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) const {
  const std::string relative = NormalizePathSeparators(path);
  if (!StaysInGameFolder(relative)) return false;
  const std::string text = BuildCsvText(type, first, count);
  std::FILE* file = PlatformOpenFileBelow(gGameFolder, relative, "wb");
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
  if (!StaysInGameFolder(relative) || !PlatformReadWholeFile(relative, text)) {
    ReportErrorAt(Translated(u"読み込みエラー"), FormatTranslated(u"データファイル %s がありません", path.c_str()),
                  ErrorLocation());
    return false;
  }
  return true;
}
