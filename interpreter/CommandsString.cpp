// The string operation (CMD_SET_STRING): a source text X is taken from the
// line, a variable or a variable named by a variable; an operation works on
// it, on the destination's own text W, or on a file; the result is compiled
// and stored. Texts in variables are compiled text: searches never match
// inside a code sequence and a code sequence counts as one character.
//
// Integers of the line: [1] destination, [2] flags, [3] source variable,
// [4] (newer lines) file encoding. Strings: [0] source text, [1] replacement.
#include <algorithm>
#include <optional>
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "data/Game_Variables.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/CommandsStringFiles.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/ProcessingLocation.h"
#include "interpreter/VariableOperationForm.h"
#include "platform/PlatformFont.h"
#include "presentation/CompiledText.h"
#include "presentation/TextCodes.h"

namespace {

constexpr int32_t STRING_FLAG_SECOND_GROUP = 0x40000;

enum StringSource : int32_t {
  STRING_SOURCE_TEXT = 0,
  STRING_SOURCE_VARIABLE = 1,
  STRING_SOURCE_VARIABLE_NAMED = 2,
  STRING_SOURCE_TEXT_INPUT = 3,
};

// Operation numbers: the assignment bits of the flags, plus 0x1000 for the
// second group.
enum StringOperation : int32_t {
  STRING_SET = 0x0,
  STRING_APPEND = 0x1,
  STRING_FIRST_LINE = 0x2,
  STRING_CUT_FIRST_LINE = 0x3,
  STRING_CUT_FIRST_CHARACTER = 0x4,
  STRING_READ_FILE = 0x5,
  STRING_WRITE_FILE = 0x6,
  STRING_FOLDER_LIST = 0x7,
  STRING_REMOVE = 0x8,
  STRING_REPLACE = 0x9,
  STRING_BEFORE = 0xA,
  STRING_AFTER = 0xB,
  STRING_READ_BASE64 = 0xE,
  STRING_APPEND_TOO = 0xF,
  STRING_STRIP_CODES = 0x1000,
  STRING_CUT_LAST_CHARACTER = 0x1001,
};

StringOperation OperationOf(int32_t flags) {
  const int32_t group = (flags & STRING_FLAG_SECOND_GROUP) != 0 ? 0x1000 : 0;
  return static_cast<StringOperation>(group | AssignmentOf(flags));
}

// Operations that start from the destination's own text.
bool PreloadsDestination(StringOperation operation) {
  switch (operation) {
    case STRING_APPEND:
    case STRING_WRITE_FILE:
    case STRING_REMOVE:
    case STRING_REPLACE:
    case STRING_BEFORE:
    case STRING_AFTER:
    case STRING_APPEND_TOO: return true;
    default: return false;
  }
}

constexpr const char* NOT_FOUND = "<<NotFound>>";

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The leading decimal number of a text ("42abc" gives 42, "abc" 0), limited to 32 bits.
int32_t LeadingDecimal(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Byte length of the character at position: a whole code sequence, or one
// UTF-8 character; 0 when neither starts there.
size_t CharacterLength(std::string_view text, size_t position) {
  if (text[position] == TEXT_CODE_LEAD) return TextCodeSequenceSize(text, position);
  const int32_t length = PlatformGetCharBytes(65001, text.substr(position));
  return length > 0 ? std::min(static_cast<size_t>(length), text.size() - position) : 0;
}

void ReportUnreadableCharacter(const std::string& text) {
  ReportErrorAt(
      MessageCatalogue::Translate(
          u"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)"),
      text, GetProcessingLocation());
}

// A character whose length cannot be read counts as none, yet the text still
// loses a byte, so that cutting always comes to an end.
struct CharacterCut {
  std::string character;
  std::string rest;
};

CharacterCut CutFirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  const size_t length = CharacterLength(text, 0);
  if (length == 0) ReportUnreadableCharacter(text);
  return {text.substr(0, length), text.substr(std::max<size_t>(length, 1))};
}

CharacterCut CutLastCharacter(const std::string& text) {
  size_t start = 0;
  size_t length = 0;
  bool reported = false;
  for (size_t position = 0; position < text.size(); position += std::max<size_t>(length, 1)) {
    start = position;
    length = CharacterLength(text, position);
    if (length == 0 && !reported) {
      ReportUnreadableCharacter(text);
      reported = true;
    }
  }
  if (text.empty()) return {};
  return {text.substr(start, length), text.substr(0, start)};
}

// Every occurrence of search in text replaced (an empty search changes
// nothing); the inserted text is not searched again.
std::string ReplaceInCompiledText(const std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return text;
  std::string out;
  size_t from = 0;
  for (int32_t found = FindInCompiledText(text, search, 0); found >= 0;
       found = FindInCompiledText(text, search, static_cast<int32_t>(from))) {
    out.append(text, from, static_cast<size_t>(found) - from);
    out += replacement;
    from = static_cast<size_t>(found) + search.size();
  }
  out.append(text, std::min(from, text.size()));
  return out;
}

}  // namespace

bool Game_Interpreter::ExecuteSetString() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(2);
  const int32_t sourceKind = StringSourceOf(flags);
  const StringOperation operation = OperationOf(flags);
  int32_t destination = line.ints.Get(1);
  if ((flags & VARIABLE_FLAG_INDIRECT_DESTINATION) != 0) destination = GetNumber(destination);
  auto compile = [this](std::string text) { return CompileWholeEventText(*this, std::move(text)); };

  std::string preloaded = PreloadsDestination(operation) ? GetString(destination) : std::string();
  // The variable a cut leaves its remainder in, for the variable sources.
  int32_t sourceVariable = -1;
  std::string source;
  switch (sourceKind) {
    case STRING_SOURCE_TEXT: source = compile(line.String(0)); break;
    case STRING_SOURCE_VARIABLE:
      sourceVariable = line.ints.Get(3);
      source = GetString(sourceVariable);
      break;
    case STRING_SOURCE_VARIABLE_NAMED:
      sourceVariable = line.ints.Get(3);
      if (IsNumberVariableId(sourceVariable)) sourceVariable = GetNumber(sourceVariable);
      source = GetString(sourceVariable);
      break;
    case STRING_SOURCE_TEXT_INPUT:
      // The box writes its text when it closes; until then the operation
      // runs on with nothing (a set empties the destination at once).
      if (!OpenTextInput(destination, preloaded)) return false;
      preloaded.clear();
      break;
    default: break;
  }

  std::string result;
  switch (operation) {
    case STRING_APPEND:
    case STRING_APPEND_TOO: result = std::move(source); break;
    case STRING_FIRST_LINE:
    case STRING_CUT_FIRST_LINE: {
      const int32_t lineFeed = FindInCompiledText(source, "\n", 0);
      if (lineFeed < 0) {
        result = WithoutCarriageReturns(std::move(source));
        if (operation == STRING_CUT_FIRST_LINE && sourceVariable != -1) SetString(sourceVariable, "");
      } else {
        result = WithoutCarriageReturns(source.substr(0, static_cast<size_t>(lineFeed)));
        if (operation == STRING_CUT_FIRST_LINE && sourceVariable != -1) {
          SetString(sourceVariable, WithoutCarriageReturns(source.substr(static_cast<size_t>(lineFeed) + 1)));
        }
      }
      break;
    }
    case STRING_CUT_FIRST_CHARACTER:
    case STRING_CUT_LAST_CHARACTER: {
      CharacterCut cut = operation == STRING_CUT_FIRST_CHARACTER ? CutFirstCharacter(source) : CutLastCharacter(source);
      if (sourceVariable != -1) SetString(sourceVariable, cut.rest);
      result = std::move(cut.character);
      break;
    }
    case STRING_READ_FILE: {
      std::optional<std::string> read =
          ReadFileOrQuery(*this, RestoreEscapeText(std::move(source)), line.ints.size() > 4 && line.ints.Get(4) != 0);
      if (!read) return true;
      result = std::move(*read);
      break;
    }
    case STRING_WRITE_FILE: WriteStringFile(source, preloaded, line.ints.Get(4) == 1); return true;
    case STRING_FOLDER_LIST: {
      std::optional<std::string> list = ListFolderEntries(RestoreEscapeText(std::move(source)));
      if (!list) return true;
      result = std::move(*list);
      break;
    }
    case STRING_REMOVE: preloaded = ReplaceInCompiledText(preloaded, source, ""); break;
    case STRING_REPLACE: preloaded = ReplaceInCompiledText(preloaded, source, compile(line.String(1))); break;
    case STRING_BEFORE:
    case STRING_AFTER: {
      const std::string search = WithoutCarriageReturns(std::move(source));
      const int32_t found = FindInCompiledText(preloaded, search, 0);
      if (found < 0) {
        preloaded = NOT_FOUND;
      } else if (operation == STRING_BEFORE) {
        preloaded.resize(static_cast<size_t>(found));
      } else {
        preloaded.erase(0, static_cast<size_t>(found) + search.size());
      }
      break;
    }
    case STRING_READ_BASE64: {
      std::optional<std::string> encoded = ReadFileAsBase64(RestoreEscapeText(std::move(source)));
      if (!encoded) return true;
      result = std::move(*encoded);
      break;
    }
    case STRING_STRIP_CODES: result = StripTextCodes(source); break;
    default:
      // Setting, and the operation numbers without an operation of their own.
      result = std::move(source);
      break;
  }

  std::string final = std::move(preloaded);
  if (!result.empty()) final += compile(std::move(result));
  if (IsNumberVariableId(destination)) {
    SetNumber(destination, LeadingDecimal(final));
  } else {
    SetString(destination, final);
  }
  return true;
}
