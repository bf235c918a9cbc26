// Compiling event text. Each pass lists the escapes of the current text and
// works them off from the last to the first, so that every replacement lies
// behind the escapes still to come and their positions stay valid; an escape
// nested in another's brackets is thereby replaced before the outer one
// reads its number. A database text or data name may bring escapes of its
// own, so such a substitution asks for a second pass (never more).
#include "presentation/CompiledText.h"

#include <algorithm>
#include <optional>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/text/FormatText.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "presentation/CompiledTextParts.h"
#include "presentation/TextCodes.h"

namespace {

// A number written into a sequence: the escape's number plus offset, limited
// to low..high, written in form. A high of 0 stands for the screen width.
enum class PayloadForm : uint8_t { ThreeDigits, TwoDigits, OneDigit, RawByte };

struct NumberedCode {
  TextEscapeKind kind;
  uint8_t code;
  PayloadForm form;
  int32_t offset;
  int32_t low;
  int32_t high;
  bool trailingOne;
};

constexpr NumberedCode NUMBERED_CODES[] = {
    {TextEscapeKind::Color, TEXT_CODE_COLOR, PayloadForm::ThreeDigits, 0, 0, 9999, true},
    {TextEscapeKind::FontSize, TEXT_CODE_FONT_SIZE, PayloadForm::TwoDigits, 0, 2, 999, true},
    {TextEscapeKind::LineHeight, TEXT_CODE_LINE_HEIGHT, PayloadForm::TwoDigits, 0, 1, 0, true},
    {TextEscapeKind::LetterSpacing, TEXT_CODE_LETTER_SPACING, PayloadForm::RawByte, 120, 20, 220, false},
    // The speed has rules of its own (see SpeedValue); the limits here do not apply.
    {TextEscapeKind::Speed, TEXT_CODE_SPEED, PayloadForm::ThreeDigits, 0, 0, 65535, true},
    // Face numbers beyond 241 (or below 0) would give a byte past 255 (or a
    // 0, a line feed, a carriage return, a false lead byte) in the sequence.
    {TextEscapeKind::Font, TEXT_CODE_FONT, PayloadForm::OneDigit, 0, 0, 241, true},
    {TextEscapeKind::LineSpacing, TEXT_CODE_LINE_SPACING, PayloadForm::TwoDigits, 1000, 0, 2000, false},
    {TextEscapeKind::Icon, TEXT_CODE_ICON, PayloadForm::ThreeDigits, 0, 0, 9999, false},
    {TextEscapeKind::MoveX, TEXT_CODE_MOVE_X, PayloadForm::TwoDigits, 5000, 0, 10000, true},
    {TextEscapeKind::MoveY, TEXT_CODE_MOVE_Y, PayloadForm::TwoDigits, 5000, 0, 10000, true},
    {TextEscapeKind::AbsX, TEXT_CODE_ABS_X, PayloadForm::TwoDigits, 5000, 0, 10000, true},
    {TextEscapeKind::AbsY, TEXT_CODE_ABS_Y, PayloadForm::TwoDigits, 5000, 0, 10000, true},
    {TextEscapeKind::IconS, TEXT_CODE_ICON_S, PayloadForm::ThreeDigits, 0, 0, 9999, false},
    {TextEscapeKind::EdgeColor, TEXT_CODE_EDGE_COLOR, PayloadForm::ThreeDigits, 1, 0, 10000, false},
    {TextEscapeKind::EdgeWidth, TEXT_CODE_EDGE_WIDTH, PayloadForm::TwoDigits, 0, 1, 5, true},
    {TextEscapeKind::ShadowColor, TEXT_CODE_SHADOW_COLOR, PayloadForm::ThreeDigits, 1, 0, 10000, false},
    {TextEscapeKind::IconScale, TEXT_CODE_ICON_SCALE, PayloadForm::ThreeDigits, 0, 0, 999, false},
    {TextEscapeKind::LineStartX, TEXT_CODE_LINE_START_X, PayloadForm::TwoDigits, 5000, 0, 10000, true},
    {TextEscapeKind::FontSizeAdd, TEXT_CODE_FONT_SIZE_ADD, PayloadForm::TwoDigits, 5000, 0, 10000, true},
};

// Escapes without a number: the characters they take and their code.
struct PlainCode {
  TextEscapeKind kind;
  uint8_t code;
  uint8_t spellingSize;
};

constexpr PlainCode PLAIN_CODES[] = {
    {TextEscapeKind::Backslash, TEXT_CODE_BACKSLASH, 2},
    {TextEscapeKind::LoneBackslash, TEXT_CODE_BACKSLASH, 1},
    {TextEscapeKind::AlignLeft, TEXT_CODE_ALIGN_LEFT, 3},
    {TextEscapeKind::AlignCenter, TEXT_CODE_ALIGN_CENTER, 3},
    {TextEscapeKind::AlignRight, TEXT_CODE_ALIGN_RIGHT, 3},
    {TextEscapeKind::EdgeOn, TEXT_CODE_EDGE_ON, 2},
    {TextEscapeKind::EdgeOff, TEXT_CODE_EDGE_OFF, 2},
    {TextEscapeKind::Ruby, TEXT_CODE_RUBY, 3},
    {TextEscapeKind::InstantEnd, TEXT_CODE_INSTANT_END, 2},
    {TextEscapeKind::InstantBegin, TEXT_CODE_INSTANT_BEGIN, 2},
    {TextEscapeKind::Wait, TEXT_CODE_WAIT, 2},
    {TextEscapeKind::WaitKey, TEXT_CODE_WAIT_KEY, 2},
    {TextEscapeKind::AutoClose, TEXT_CODE_AUTO_CLOSE, 2},
    {TextEscapeKind::Image, TEXT_CODE_IMAGE, 5},
    {TextEscapeKind::ImageS, TEXT_CODE_IMAGE_S, 6},
    {TextEscapeKind::AntialiasOn, TEXT_CODE_ANTIALIAS_ON, 3},
    {TextEscapeKind::AntialiasOff, TEXT_CODE_ANTIALIAS_OFF, 3},
    {TextEscapeKind::ShadowOn, TEXT_CODE_SHADOW_ON, 4},
    {TextEscapeKind::ShadowOff, TEXT_CODE_SHADOW_OFF, 4},
};

// The report of an escape whose "]" is missing.
struct MissingBracketMessage {
  TextEscapeKind kind;
  const char16_t* message;
};

constexpr MissingBracketMessage MISSING_BRACKET_MESSAGES[] = {
    {TextEscapeKind::Variable, u"エラー：\\v[の「]」が見つかりません"},
    {TextEscapeKind::String, u"エラー：\\sの「]」が見つかりません"},
    {TextEscapeKind::Self, u"エラー：\\selfの「]」が見つかりません"},
    {TextEscapeKind::CommonSelf, u"エラー：\\cselfの「]」が見つかりません"},
    {TextEscapeKind::SystemValue, u"エラー：\\sysの「]」が見つかりません"},
    {TextEscapeKind::SystemString, u"エラー：\\sysSの「]」が見つかりません"},
    {TextEscapeKind::Picture, u"エラー：\\pic[の「]」が見つかりません"},
    {TextEscapeKind::Color, u"エラー：\\cの「]」が見つかりません"},
    {TextEscapeKind::FontSize, u"エラー：\\fの「]」が見つかりません"},
    {TextEscapeKind::LineHeight, u"エラー：\\mの「]」が見つかりません"},
    {TextEscapeKind::LetterSpacing, u"エラー：\\-の「]」が見つかりません"},
    {TextEscapeKind::Speed, u"エラー：\\spの「]」が見つかりません"},
    {TextEscapeKind::Font, u"エラー：\\fontの「]」が見つかりません"},
    {TextEscapeKind::LineSpacing, u"エラー：\\spaceの「]」が見つかりません"},
    {TextEscapeKind::Icon, u"エラー：\\iの「]」が見つかりません"},
    {TextEscapeKind::IconS, u"エラー：\\iの「]」が見つかりません"},
    {TextEscapeKind::MoveX, u"エラー：\\mxの「]」が見つかりません"},
    {TextEscapeKind::MoveY, u"エラー：\\myの「]」が見つかりません"},
    {TextEscapeKind::AbsX, u"エラー：\\axの「]」が見つかりません"},
    {TextEscapeKind::AbsY, u"エラー：\\ayの「]」が見つかりません"},
    {TextEscapeKind::EdgeWidth, u"エラー：\\wE[の「]」が見つかりません"},
    {TextEscapeKind::EdgeColor, u"エラー：\\cE[の「]」が見つかりません"},
    {TextEscapeKind::ShadowColor, u"エラー：\\cS[の「]」が見つかりません"},
    {TextEscapeKind::IconScale, u"エラー：\\isize[の「]」が見つかりません"},
    {TextEscapeKind::LineStartX, u"エラー：\\bx[の「]」が見つかりません"},
    {TextEscapeKind::FontSizeAdd, u"エラー：\\f+[の「]」が見つかりません"},
};

constexpr const char16_t* SPARE_VARIABLE_MISSING_BRACKET = u"エラー：\\v?の「]」が見つかりません";
constexpr const char16_t* DATABASE_MISSING_BRACKET = u"エラー：\\?dbの「]」が見つかりません";

std::string Translate(const char16_t* key) { return MessageCatalogue::Translate(key); }

void ReportAtLocation(const char16_t* message) { ReportError(Translate(message), ""); }

const NumberedCode* FindNumberedCode(TextEscapeKind kind) {
  for (const NumberedCode& entry : NUMBERED_CODES) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

const PlainCode* FindPlainCode(TextEscapeKind kind) {
  for (const PlainCode& entry : PLAIN_CODES) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

bool IsSpareVariable(TextEscapeKind kind) {
  return kind >= TextEscapeKind::SpareVariable1 && kind <= TextEscapeKind::SpareVariable9;
}

bool IsDatabase(TextEscapeKind kind) {
  return kind == TextEscapeKind::UserDatabase || kind == TextEscapeKind::VariableDatabase ||
         kind == TextEscapeKind::SystemDatabase;
}

void ReportMissingBracket(TextEscapeKind kind) {
  if (IsSpareVariable(kind)) {
    ReportAtLocation(SPARE_VARIABLE_MISSING_BRACKET);
    return;
  }
  for (const MissingBracketMessage& entry : MISSING_BRACKET_MESSAGES) {
    if (entry.kind == kind) {
      ReportAtLocation(entry.message);
      return;
    }
  }
}

// IDs are formed in 32-bit arithmetic that wraps, as the store's IDs are.
int32_t WrappedId(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// The speed sequence stores 65535 for no speed and at most 60000.
int32_t SpeedValue(int32_t n) {
  if (n <= 0) return 65535;
  return n > 60000 ? 60000 : n;
}

void AppendPayload(std::string& out, PayloadForm form, int32_t value) {
  auto digit = [&out](int32_t d) { out += static_cast<char>(d + TEXT_CODE_DIGIT_OFFSET); };
  switch (form) {
    case PayloadForm::ThreeDigits:
      digit(value / 4096);
      digit((value / 64) % 64);
      digit(value % 64);
      break;
    case PayloadForm::TwoDigits: {
      // The first digit is not reduced; above this it would leave the byte.
      constexpr int32_t TWO_DIGIT_MAX = (255 - TEXT_CODE_DIGIT_OFFSET) * 64 + 63;
      const int32_t v = value > TWO_DIGIT_MAX ? TWO_DIGIT_MAX : value;
      digit(v / 64);
      digit(v % 64);
      break;
    }
    case PayloadForm::OneDigit: digit(value); break;
    case PayloadForm::RawByte: out += static_cast<char>(value); break;
  }
}

size_t PayloadSize(PayloadForm form) {
  switch (form) {
    case PayloadForm::ThreeDigits: return 3;
    case PayloadForm::TwoDigits: return 2;
    default: return 1;
  }
}

std::string PlainSequence(uint8_t code) { return std::string{TEXT_CODE_LEAD, 2, static_cast<char>(code)}; }

// Works a pass off without moving the text behind each replacement: the text
// before the last escape handled stays in place, and what has been handled
// is kept as pieces (slices of the text and replacements, last first) that
// are joined once at the end. Only an escape whose "]" lies in the handled
// part (an escape nested in another's brackets) joins them earlier.
//
// A text that brings escapes into the second pass can multiply itself (a
// thousand "\s[1]" in a string that "\s[1]" names): one compile makes at
// most its room, or its text's size when that is larger. The replacement
// that would pass that is not made; the compile stops there with one report
// and keeps what it made, the escapes before it left as written.
class TextCompiler {
 public:
  TextCompiler(int32_t eventId, int32_t commonEventId, int32_t mapId, std::string& text, size_t room)
      : eventId_(eventId),
        commonEventId_(commonEventId),
        mapId_(mapId),
        text_(text),
        size_(text.size()),
        sizeLimit_(std::max(text.size(), room)) {}

  void RunPass(bool substitutionsOnly) {
    const std::vector<TextEscape> escapes = ScanTextCodes(text_, substitutionsOnly);
    handledFrom_ = text_.size();
    for (auto it = escapes.rbegin(); it != escapes.rend() && !stopped; ++it) {
      Handle(it->kind, static_cast<size_t>(it->position));
    }
    JoinPieces();
  }

  int32_t passLimit = 1;
  // The text reached its limit: no further escape or pass is worked off.
  bool stopped = false;

 private:
  // A slice [start, start + length) of the text, or, when replacement is not
  // negative, that entry of replacements_.
  struct Piece {
    size_t start;
    size_t length;
    int32_t replacement;
  };

  void JoinPieces() {
    if (pieces_.empty()) return;
    size_t size = handledFrom_;
    for (const Piece& piece : pieces_) {
      size += piece.replacement < 0 ? piece.length : replacements_[static_cast<size_t>(piece.replacement)].size();
    }
    std::string joined;
    joined.reserve(size);
    joined.append(text_, 0, handledFrom_);
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
      if (it->replacement < 0) {
        joined.append(text_, it->start, it->length);
      } else {
        joined += replacements_[static_cast<size_t>(it->replacement)];
      }
    }
    text_ = std::move(joined);
    handledFrom_ = text_.size();
    pieces_.clear();
    replacements_.clear();
  }

  // The first wanted byte at or after from outside code sequences, looked
  // for in the whole current text.
  size_t FindInText(char wanted, size_t from) {
    const size_t found = FindOutsideSequences(text_, wanted, from, handledFrom_);
    if (found != std::string::npos || pieces_.empty()) return found;
    JoinPieces();
    return FindOutsideSequences(text_, wanted, from, text_.size());
  }

  // Replaces [start, end) of the current text; nothing from start on is read again.
  void ReplaceSpan(size_t start, size_t end, std::string replacement) {
    const size_t grownSize = size_ - (end - start) + replacement.size();
    if (grownSize > sizeLimit_) {
      stopped = true;
      ReportError(Translate(u"エラー：文字列の展開結果が大きくなりすぎたため、残りの展開を行いませんでした"),
                  std::to_string(grownSize));
      return;
    }
    size_ = grownSize;
    if (end > handledFrom_) JoinPieces();
    if (end < handledFrom_) pieces_.push_back({end, handledFrom_ - end, -1});
    if (!replacement.empty()) {
      pieces_.push_back({0, 0, static_cast<int32_t>(replacements_.size())});
      replacements_.push_back(std::move(replacement));
    }
    handledFrom_ = start;
  }

  void Handle(TextEscapeKind kind, size_t position) {
    if (kind == TextEscapeKind::Delete) {
      ReplaceSpan(position, position + 1, std::string());
    } else if (const PlainCode* plain = FindPlainCode(kind)) {
      ReplaceSpan(position, position + plain->spellingSize, PlainSequence(plain->code));
    } else if (IsDatabase(kind)) {
      HandleDatabase(kind, position);
    } else {
      HandleBracketed(kind, position);
    }
  }

  void HandleBracketed(TextEscapeKind kind, size_t position) {
    // The number ends at the "]" at the latest, so it is read from the text
    // before the handled part unless there is no "]" (then all is joined).
    size_t end = FindInText(']', position);
    const size_t open = text_.find('[', position);
    const int32_t n = ReadEscapeNumber(std::string_view(text_).substr(open + 1));
    if (end == std::string::npos) {
      ReportMissingBracket(kind);
      end = position + 1;
    }
    ReplaceSpan(position, end + 1, Replacement(kind, n));
  }

  std::string Replacement(TextEscapeKind kind, int32_t n) {
    if (const NumberedCode* numbered = FindNumberedCode(kind)) return NumberedSequence(*numbered, n);
    if (IsSpareVariable(kind)) {
      const int64_t set = static_cast<int64_t>(kind) - static_cast<int64_t>(TextEscapeKind::Variable);
      return std::to_string(
          gVariables.GetNumber(WrappedId(int64_t{VAR_ID_VARIABLE_BASE} + set * VAR_ID_VARIABLE_SET_SIZE + n)));
    }
    switch (kind) {
      case TextEscapeKind::Variable:
        return std::to_string(gVariables.GetNumber(WrappedId(int64_t{VAR_ID_VARIABLE_BASE} + n)));
      case TextEscapeKind::String: return gVariables.GetString(WrappedId(int64_t{VAR_ID_STRING_BASE} + n));
      // An event's slot past the int32 range names nothing: it reads 0, as every other door reads it.
      case TextEscapeKind::Self: {
        const std::optional<int32_t> id = RecordSlotId(VAR_ID_MAP_SELF_BASE, eventId_, EVENT_OWN_SLOT_COUNT, n);
        return std::to_string(id ? gVariables.GetNumber(*id, mapId_) : 0);
      }
      case TextEscapeKind::CommonSelf: {
        const std::optional<int32_t> id =
            RecordSlotId(VAR_ID_COMMON_SELF_BASE, commonEventId_, COMMON_SELF_SLOT_COUNT, n);
        if (n >= COMMON_SELF_STRING_FIRST && n < COMMON_SELF_STRING_FIRST + COMMON_SELF_STRING_COUNT) {
          return id ? gVariables.GetString(*id) : std::string();
        }
        return std::to_string(id ? gVariables.GetNumber(*id) : 0);
      }
      case TextEscapeKind::SystemValue:
        return std::to_string(gVariables.GetNumber(WrappedId(int64_t{VAR_ID_SYSTEM_VALUE_BASE} + n)));
      case TextEscapeKind::SystemString: return gVariables.GetString(WrappedId(int64_t{VAR_ID_SYSTEM_STRING_BASE} + n));
      case TextEscapeKind::Picture: return PictureSourceName(n);
      default: return std::string();
    }
  }

  std::string NumberedSequence(const NumberedCode& entry, int32_t n) {
    int32_t value = 0;
    if (entry.kind == TextEscapeKind::Speed) {
      value = SpeedValue(n);
    } else {
      const int32_t high = entry.high == 0 ? (gScreenWidth > 1 ? gScreenWidth : 1) : entry.high;
      const int64_t shifted = int64_t{n} + entry.offset;
      value = static_cast<int32_t>(shifted < entry.low ? entry.low : shifted > high ? high : shifted);
    }
    ReportOutOfRange(entry.kind, n);
    const size_t payload = PayloadSize(entry.form) + (entry.trailingOne ? 1 : 0);
    std::string sequence{TEXT_CODE_LEAD, static_cast<char>(payload + 2), static_cast<char>(entry.code)};
    AppendPayload(sequence, entry.form, value);
    if (entry.trailingOne) sequence += TEXT_CODE_LEAD;
    return sequence;
  }

  static void ReportOutOfRange(TextEscapeKind kind, int32_t n) {
    if (kind == TextEscapeKind::Color && n > 9999) {
      ReportErrorAt(Translate(u"エラー：\\cの[]内は9999以下までしか受け付けません"),
                    FormatText(Translate(u"指定色 > %d").c_str(), n), ErrorLocation());
    } else if (kind == TextEscapeKind::Font && (n < 0 || n > 3)) {
      ReportErrorAt(Translate(u"エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), "", "");
    } else if (kind == TextEscapeKind::LetterSpacing && (n < -100 || n > 100) && gTestPlay != 0) {
      ReportErrorAt(Translate(u"エラー：\\-の数値が-100～100の範囲を超えています"), std::to_string(n), ErrorLocation());
    }
  }

  // "\udb[t:d:i]" and its kin: a cell with two separators, a data name with
  // one, a type name with none. Separators count only up to the "]", so a
  // ":" in the text after the escape is no part of it.
  void HandleDatabase(TextEscapeKind kind, size_t position) {
    const size_t close = FindInText(']', position);
    if (close == std::string::npos) {
      ReportAtLocation(DATABASE_MISSING_BRACKET);
      return;
    }
    const size_t open = text_.find('[', position);
    const size_t first = FindOutsideSequences(text_, ':', open + 1, close);
    const size_t second =
        first == std::string::npos ? std::string::npos : FindOutsideSequences(text_, ':', first + 1, close);
    const std::string_view view(text_);
    const int32_t type = ReadEscapeNumber(view.substr(open + 1));
    Game_Database& database = kind == TextEscapeKind::UserDatabase       ? gUserDatabase
                              : kind == TextEscapeKind::VariableDatabase ? gVariableDatabase
                                                                         : gSystemDatabase;
    std::string replacement;
    if (first == std::string::npos) {
      replacement = database.GetTypeName(type);
    } else if (second == std::string::npos) {
      replacement = database.GetDataName(type, ReadEscapeNumber(view.substr(first + 1)));
      passLimit = 2;
    } else {
      const int32_t data = ReadEscapeNumber(view.substr(first + 1));
      const int32_t item = ReadEscapeNumber(view.substr(second + 1));
      const int64_t base = kind == TextEscapeKind::UserDatabase       ? 1000
                           : kind == TextEscapeKind::VariableDatabase ? 1100
                                                                      : 1300;
      const int32_t id = WrappedId(((base + type) * 10000 + data) * 100 + item);
      replacement = gVariables.GetString(id);
      if (replacement != "<<ERROR>>") {
        passLimit = 2;
      } else {
        replacement = std::to_string(gVariables.GetNumber(id));
      }
    }
    ReplaceSpan(position, close + 1, std::move(replacement));
  }

  int32_t eventId_;
  int32_t commonEventId_;
  int32_t mapId_;
  std::string& text_;
  size_t size_;  // of the text with the pieces joined
  size_t sizeLimit_;
  size_t handledFrom_ = 0;  // the text from here on has been handled in this pass
  std::vector<Piece> pieces_;
  std::vector<std::string> replacements_;
};

// Takes a leading "@n" line off a message: n goes to system value 0. A
// carriage return before the line feed is the line end, not part of n.
void TakeAtLine(std::string& text) {
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) {
    text.clear();
    return;
  }
  size_t numberEnd = lineFeed;
  if (numberEnd > 1 && text[numberEnd - 1] == '\r') --numberEnd;
  const std::string_view number = std::string_view(text).substr(1, numberEnd - 1);
  int32_t value = 0;
  if (CountCharacters(number) > 9) {
    ReportErrorAt(Translate(u"＠後に数字だけでなく、文字が入っている可能性があります"), "", "");
  } else {
    value = ReadEscapeNumber(number);
  }
  gVariables.SetNumber(VAR_ID_SYSTEM_VALUE_BASE, value);
  text.erase(0, lineFeed + 1);
}

// Whether a pass could change anything: every escape starts with a
// backslash, "<" or a carriage return.
bool HasEscapeStart(std::string_view text, bool substitutionsOnly) {
  if (substitutionsOnly) return text.find('\\') != std::string_view::npos;
  for (const char c : text) {
    if (c == '\\' || c == '<' || c == '\r') return true;
  }
  return false;
}

}  // namespace

std::string CompileTextCodes(const TextCompileOptions& options, std::string text) {
  return CompileTextCodesWithin(options, std::move(text), static_cast<size_t>(STRING_SENSIBLE_BYTES)).text;
}

CompiledWithin CompileTextCodesWithin(const TextCompileOptions& options, std::string text, size_t room) {
  if (options.atLine && !text.empty() && text[0] == '@') TakeAtLine(text);
  const std::string_view prefix = options.prefix;
  const std::string_view suffix = options.suffix;
  if (options.wrap && (!prefix.empty() || !suffix.empty())) {
    std::string wrapped;
    wrapped.reserve(prefix.size() + text.size() + suffix.size());
    wrapped.append(prefix).append(text).append(suffix);
    text = std::move(wrapped);
  }
  if (!HasEscapeStart(text, options.substitutionsOnly)) return {std::move(text), false};
  TextCompiler compiler(options.eventId, options.commonEventId, options.mapId, text, room);
  int32_t passes = 0;
  do {
    compiler.RunPass(options.substitutionsOnly);
    ++passes;
  } while (passes < compiler.passLimit && !compiler.stopped);
  return {std::move(text), compiler.stopped};
}
