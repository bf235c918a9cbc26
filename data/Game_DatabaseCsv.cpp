// Database types as comma-separated text: the writer, which produces one
// form only (byte-order mark, quoted item names, every field followed by a
// comma, CR LF, quotes inside texts doubled), and the reader, which takes what editors and hand edits
// make of it (quoted or bare fields, doubled quotes, line breaks inside
// quotes, files without a mark in UTF-8 or the data's code page).
#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "core/text/LeadingDecimal.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view CSV_LINE_END = "\r\n";
// The longest number field: "-2147483648,".
constexpr size_t CSV_NUMBER_FIELD_BYTES = 12;
constexpr char CODE_LEAD = '\x01';
// Lengths of compiled code sequences stay far below this; a larger byte after
// a lead byte is no sequence.
constexpr unsigned char CODE_LENGTH_LIMIT = 128;

// The leading decimal number of a field as the C library's atoi reads it
// (blanks, a sign, digits), held to the 32-bit range instead of overflowing.
int32_t FieldNumber(std::string_view field) { return ReadLeadingDecimal(SkipLeadingBlanks(field, TEXT_WHITE_SPACE)); }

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

// Eight bytes of text at a time, the first in the low byte.
constexpr size_t WORD_BYTES = sizeof(uint64_t);
constexpr uint64_t EACH_BYTE = 0x0101010101010101ULL;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;

uint64_t LoadWord(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, WORD_BYTES);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of each byte of word that equals value. A byte above a match
// may be marked too, but never one below the first match, which is all the
// search below needs.
uint64_t BytesEqual(uint64_t word, char value) {
  const uint64_t x = word ^ (EACH_BYTE * static_cast<uint8_t>(value));
  return (x - EACH_BYTE) & ~x & HIGH_BITS;
}

// The position of the first of the stop bytes in text from at on, or the
// text's size. Plain runs may be long, so the bytes are tested sixteen at a
// time where the processor has the instructions, else a word at a time.
template <char... STOPS>
size_t FindStop(std::string_view text, size_t at) {
#if defined(__SSE2__)
  for (; at + sizeof(__m128i) <= text.size(); at += sizeof(__m128i)) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8((_mm_cmpeq_epi8(bytes, _mm_set1_epi8(STOPS)) | ...)));
    if (hits != 0) return at + static_cast<size_t>(std::countr_zero(hits));
  }
#endif
  for (; at + WORD_BYTES <= text.size(); at += WORD_BYTES) {
    const uint64_t word = LoadWord(text.data() + at);
    const uint64_t hits = (BytesEqual(word, STOPS) | ...);
    if (hits != 0) return at + static_cast<size_t>(std::countr_zero(hits)) / 8;
  }
  while (at < text.size() && ((text[at] != STOPS) && ...)) ++at;
  return at;
}

// The bytes of a field's plain run from at on: those the reader only appends
// in the state it is in (a quoted field ends at a quote, a bare one at a
// comma; line ends and code sequences are read one at a time).
size_t PlainRunLength(std::string_view text, size_t at, bool quoted) {
  const size_t end =
      quoted ? FindStop<'"', '\n', '\r', CODE_LEAD>(text, at) : FindStop<',', '\n', '\r', CODE_LEAD>(text, at);
  return end - at;
}

// Where the bytes that can move the counting pass lie (quotes, commas, line
// feeds and lead bytes), found for 64 bytes at once: the pass goes from one
// to the next by bit tests instead of searching again from each.
class StopMasks {
 public:
  static constexpr unsigned QUOTES = 1;
  static constexpr unsigned COMMAS = 2;
  static constexpr unsigned LINE_FEEDS = 4;
  static constexpr unsigned LEADS = 8;

  explicit StopMasks(std::string_view text) : text_(text) {}

  // The first byte from at on of the kinds asked for, or the text's size.
  size_t Next(size_t at, unsigned kinds) {
    while (at < text_.size()) {
      const size_t base = at - at % BLOCK;
      if (base != base_) Load(base);
      uint64_t hits = 0;
      for (unsigned kind = 0; kind < KINDS; ++kind) {
        if (kinds & (1u << kind)) hits |= masks_[kind];
      }
      hits &= ~uint64_t{0} << (at - base);
      if (hits != 0) return base + static_cast<size_t>(std::countr_zero(hits));
      at = base + BLOCK;
    }
    return text_.size();
  }

 private:
  static constexpr size_t BLOCK = 64;
  static constexpr unsigned KINDS = 4;
  static constexpr char KIND_BYTES[KINDS] = {'"', ',', '\n', CODE_LEAD};

  void Load(size_t base) {
    base_ = base;
    for (uint64_t& mask : masks_) mask = 0;
    const char* bytes = text_.data() + base;
    size_t at = 0;
#if defined(__SSE2__)
    if (base + BLOCK <= text_.size()) {
      for (; at < BLOCK; at += sizeof(__m128i)) {
        const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        for (unsigned kind = 0; kind < KINDS; ++kind) {
          const __m128i equal = _mm_cmpeq_epi8(part, _mm_set1_epi8(KIND_BYTES[kind]));
          masks_[kind] |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(equal))} << at;
        }
      }
    }
#endif
    for (; at < BLOCK && base + at < text_.size(); ++at) {
      for (unsigned kind = 0; kind < KINDS; ++kind) {
        if (bytes[at] == KIND_BYTES[kind]) masks_[kind] |= uint64_t{1} << at;
      }
    }
  }

  std::string_view text_;
  size_t base_ = SIZE_MAX;
  uint64_t masks_[KINDS] = {};
};

enum class FieldState { START, QUOTED, BARE, AFTER_QUOTE };

// A byte that begins a bare field and its plain run at a field start (a
// lead byte is looked at together with its sequence).
bool IsPlainAtFieldStart(char c) { return c != '"' && c != ',' && c != '\n' && c != '\r' && c != CODE_LEAD; }

// The counting pass: the lines the storing pass reads into, by which the
// database command grows the type first. It keeps no field, and a plain byte
// or a code sequence leaves a field start as it is, so only quotes, commas
// and line feeds move it (a quote after plain bytes opens a quoted field, a
// last line of one bare field counts no line).
//
// A comma at a field start changes nothing but what a last line without a
// line feed counts: the scan passes over those commas (bare fields then cost
// nothing) and reads such a last line again with them (COMMAS).
template <bool COMMAS>
int32_t CountCsvLines(std::string_view text, int32_t count) {
  FieldState state = FieldState::START;
  bool fieldsPassed = false;
  int32_t line = 0;
  size_t at = 0;
  size_t lineStart = 0;
  const size_t size = text.size();
  StopMasks stops(text);
  using S = StopMasks;
  while (at < size) {
    // A quote after a closing quote changes nothing either.
    if (state == FieldState::QUOTED) {
      at = stops.Next(at, S::QUOTES | S::LEADS);
    } else if (state == FieldState::AFTER_QUOTE) {
      at = stops.Next(at, S::COMMAS | S::LINE_FEEDS | S::LEADS);
    } else {
      at = stops.Next(at, S::QUOTES | S::LINE_FEEDS | S::LEADS | (COMMAS ? S::COMMAS : 0));
    }
    if (at == size) break;
    const char c = text[at];
    if (c == CODE_LEAD) {
      const size_t length = CodeSequenceLength(text, at);
      at += length != 0 ? length : 1;
      continue;
    }
    ++at;
    if (state == FieldState::QUOTED) {
      if (c != '"') continue;
      if (at < size && text[at] == '"') {
        ++at;
      } else {
        state = FieldState::AFTER_QUOTE;
      }
    } else if (c == '"') {
      state = FieldState::QUOTED;
    } else if (c == ',') {
      fieldsPassed = true;
      state = FieldState::START;
    } else if (c == '\n') {
      if (++line == count) return count;
      fieldsPassed = false;
      state = FieldState::START;
      lineStart = at;
    }
  }
  if constexpr (!COMMAS) {
    if (state == FieldState::START && !fieldsPassed) return line + CountCsvLines<true>(text.substr(lineStart), 1);
  }
  // A line that no line feed ended counts when anything of it moved the count.
  return line + (state == FieldState::START && !fieldsPassed ? 0 : 1);
}

// The storing pass over the data lines of a text: each field goes into its
// item of the data of its line.
class CsvReader {
 public:
  CsvReader(Game_Database& database, int32_t type, int32_t first, bool utf8) : first_(first), utf8_(utf8) {
    if (type >= 0 && type < database.GetTypeCount()) {
      type_ = &database.types[static_cast<size_t>(type)];
      const std::vector<int32_t>& codes = type_->itemCodes;
      itemCount_ = static_cast<int32_t>(std::min<size_t>(codes.size(), DB_ITEM_SETTING_COUNT));
      for (int32_t item = 0; item < itemCount_; ++item) {
        const int32_t code = codes[static_cast<size_t>(item)];
        kinds_[item] = code / DB_ITEM_CODE_NUMBER;
        slots_[item] = code - kinds_[item] * DB_ITEM_CODE_NUMBER;
      }
    }
    rowTexts_.resize(static_cast<size_t>(itemCount_));
  }

  int32_t Read(std::string_view text, int32_t count) {
    FindRow();
    size_t at = 0;
    while (at < text.size()) {
      // A plain byte at a field start begins a bare field and the run with it.
      if (state_ == FieldState::START && IsPlainAtFieldStart(text[at])) state_ = FieldState::BARE;
      if (state_ == FieldState::QUOTED || state_ == FieldState::BARE) {
        if (const size_t run = PlainRunLength(text, at, state_ == FieldState::QUOTED)) {
          TakeRun(text.substr(at, run));
          at += run;
          continue;
        }
      }
      const char c = text[at];
      if (c == CODE_LEAD) {
        if (const size_t length = CodeSequenceLength(text, at)) {
          TakeBytes(text.substr(at, length));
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
              Appending() += '"';
              ++at;
            } else {
              StoreField();
              state_ = FieldState::AFTER_QUOTE;
            }
          } else {
            TakeBytes(text.substr(at - 1, 1));
          }
          break;
        case ',':
          if (state_ == FieldState::QUOTED) {
            Appending() += c;
          } else {
            if (state_ != FieldState::AFTER_QUOTE) StoreField();
            ++field_number_;
            state_ = FieldState::START;
          }
          break;
        case '\n':
          if (state_ == FieldState::QUOTED) {
            Appending() += CSV_LINE_END;
            break;
          }
          // A line feed where a field would start closes no field: the item keeps its value.
          if (state_ == FieldState::BARE) StoreField();
          SetRowTexts();
          if (++line_ == count) return count;
          field_number_ = 0;
          state_ = FieldState::START;
          FindRow();
          break;
        default: TakeBytes(text.substr(at - 1, 1)); break;
      }
    }
    // A line that no line feed ended counts when anything of it was read; a
    // field that nothing closed is not stored.
    SetRowTexts();
    const bool atLineStart = state_ == FieldState::START && field_number_ == 0;
    return line_ + (atLineStart ? 0 : 1);
  }

 private:
  // Bytes outside a quoted field (a plain byte or a code sequence): a field
  // start becomes a bare field; after a closing quote they are dropped.
  void TakeBytes(std::string_view bytes) {
    if (state_ == FieldState::AFTER_QUOTE) return;
    if (state_ == FieldState::START) state_ = FieldState::BARE;
    Appending() += bytes;
  }
  // A plain run of the text: kept as a view while it is all of the field
  // (most fields are one run), else appended.
  void TakeRun(std::string_view run) {
    if (run_.empty() && Field().empty()) {
      run_ = run;
    } else {
      Appending() += run;
    }
  }
  // The field's buffer for more bytes, holding what was read so far.
  std::string& Appending() {
    std::string& field = Field();
    if (!run_.empty()) {
      field += run_;
      run_ = {};
    }
    return field;
  }
  // Where the current field is read to: a text item's own buffer, which it
  // keeps until the texts of its data are set together, or the one buffer of
  // the other fields.
  std::string& Field() {
    return field_number_ < itemCount_ && kinds_[field_number_] == DB_ITEM_KIND_STRING
               ? rowTexts_[static_cast<size_t>(field_number_)]
               : field_;
  }
  // The data of the current line, found once per line; none when the type or
  // the data does not exist.
  void FindRow() {
    const int64_t row = int64_t{first_} + line_;
    row_ = type_ != nullptr && row >= 0 && row < static_cast<int64_t>(type_->data.size())
               ? &type_->data[static_cast<size_t>(row)]
               : nullptr;
  }
  // The field read so far into its item of the current data (a text when
  // the line's texts are set); it starts empty again.
  void StoreField() {
    std::string& field = Field();
    std::string_view value = run_.empty() ? std::string_view(field) : std::exchange(run_, {});
    if (row_ != nullptr && field_number_ < itemCount_) {
      const int32_t kind = kinds_[field_number_];
      const auto slot = static_cast<uint32_t>(slots_[field_number_]);
      if (kind == DB_ITEM_KIND_NUMBER && slot < row_->numbers.size()) {
        row_->numbers[slot] = FieldNumber(value);
      } else if (kind == DB_ITEM_KIND_STRING && slot < row_->texts.size()) {
        // A text is held to what a string holds: a larger one is refused
        // and the cell keeps its text. A text in the code page never
        // shrinks when converted, so one already past the bound is refused
        // as read.
        if (!utf8_ && value.size() <= static_cast<size_t>(STRING_SENSIBLE_BYTES)) {
          field = CodePageToUtf8KeepingCodes(std::string(value), gLocaleNames[gDataCharset]);
          value = field;
        }
        if (AcceptStringWrite(value.size())) {
          // A view of the text itself stays valid until the line's texts are set.
          changes_.push_back({slot, value});
          return;
        }
      }
    }
    field.clear();
  }
  // The texts of the current line's data: all with one walk of its texts
  // when the items name their cells in rising order, as the editor lays
  // them out, else one by one in the order read.
  void SetRowTexts() {
    if (changes_.empty()) return;
    const auto notRising = [](const PackedTexts::Change& a, const PackedTexts::Change& b) {
      return a.index >= b.index;
    };
    if (std::adjacent_find(changes_.begin(), changes_.end(), notRising) == changes_.end()) {
      row_->texts.SetSeveral(changes_);
    } else {
      for (const PackedTexts::Change& change : changes_) row_->texts.Set(change.index, change.text);
    }
    changes_.clear();
    for (std::string& text : rowTexts_) text.clear();
  }

  Game_DatabaseType* type_ = nullptr;
  Game_DatabaseData* row_ = nullptr;
  int32_t first_;
  bool utf8_;
  int32_t itemCount_ = 0;
  int32_t kinds_[DB_ITEM_SETTING_COUNT] = {};
  int32_t slots_[DB_ITEM_SETTING_COUNT] = {};
  FieldState state_ = FieldState::START;
  std::string field_;
  // The field read so far while it is one plain run of the text (see TakeRun).
  std::string_view run_;
  std::vector<std::string> rowTexts_;
  std::vector<PackedTexts::Change> changes_;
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
  // Moved into place whole: a game killed while it exports keeps the older
  // file. Not flushed: an event may export every frame.
  return PlatformWriteFileBelowReplacing(
      gGameFolder, relative,
      [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); },
      PLATFORM_REPLACE_UNFLUSHED);
}

int32_t Game_Database::ImportCsv(std::string_view text, int32_t type, int32_t first, int32_t count, bool store) {
  // The text ends at its first 0 byte.
  text = text.substr(0, text.find('\0'));
  const bool marked = text.starts_with(BYTE_ORDER_MARK);
  std::string_view lines = marked ? text.substr(BYTE_ORDER_MARK.size()) : text;
  // The header line of item names is not read.
  const size_t header = lines.find('\n');
  if (header == std::string_view::npos || count <= 0) return 0;
  lines.remove_prefix(header + 1);
  if (!store) return CountCsvLines<false>(lines, count);
  // The encoding matters to the texts stored only.
  const bool utf8 = marked || IsValidUtf8(std::string(text).c_str());
  CsvReader reader(*this, type, first, utf8);
  return reader.Read(lines, count);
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
