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
#include "core/text/LeadingDecimal.h"
#include "data/Game_Variables.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/CommandsStringFiles.h"
#include "interpreter/Game_Interpreter.h"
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

// Operations whose result is the source after the destination's own text.
bool AppendsSource(StringOperation operation) { return operation == STRING_APPEND || operation == STRING_APPEND_TOO; }

// What a compile may make of a text that a store puts after used bytes: a
// string's size less those, so that the store keeps what the compile made.
size_t RoomAfter(size_t used) {
  const size_t bound = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  return used < bound ? bound - used : 0;
}

constexpr const char* NOT_FOUND = "<<NotFound>>";

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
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
      text, ErrorLocation());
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
// nothing); the inserted text is not searched again. False, with text as it
// was, when the result would pass what a string holds: the making stops
// there, so that a short search and a long replacement cost no more.
bool ReplaceInCompiledText(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty()) return true;
  const size_t limit = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  std::string out;
  size_t from = 0;
  for (int32_t found = FindInCompiledText(text, search, 0); found >= 0;
       found = FindInCompiledText(text, search, static_cast<int32_t>(from))) {
    const size_t kept = static_cast<size_t>(found) - from;
    const size_t grown = out.size() + kept + replacement.size();
    if (grown > limit) return AcceptStringWrite(grown);  // refused, with its report
    out.append(text, from, kept);
    out += replacement;
    from = static_cast<size_t>(found) + search.size();
  }
  out.append(text, std::min(from, text.size()));
  text = std::move(out);
  return true;
}

// One operation's texts: the source X, the destination's own text W for the
// operations that start from it, the result that follows W once compiled,
// and the variable a cut leaves its remainder in (-1 for the line's text).
// A source whose compile stopped at its room is stored as that compile made
// it: compiled again, it would only stop again, with a second report.
struct StringWork {
  std::string source;
  std::string preloaded;
  std::string result;
  int32_t sourceVariable = -1;
  bool sourceStopped = false;
  bool resultCompiled = false;
};

// False while a text-input box opens for the destination: the box writes its
// text when it closes; until then the operation runs on with nothing (a set
// empties the destination at once).
bool ReadStringSource(Game_Interpreter& interpreter, const Game_EventCommand& line, int32_t sourceKind,
                      int32_t destination, size_t room, StringWork& work) {
  switch (sourceKind) {
    case STRING_SOURCE_TEXT: {
      CompiledWithin compiled = CompileWholeEventTextWithin(interpreter, line.String(0), room);
      work.source = std::move(compiled.text);
      work.sourceStopped = compiled.stopped;
      break;
    }
    case STRING_SOURCE_VARIABLE:
      work.sourceVariable = line.ints.Get(3);
      work.source = interpreter.GetString(work.sourceVariable);
      break;
    case STRING_SOURCE_VARIABLE_NAMED:
      work.sourceVariable = line.ints.Get(3);
      if (IsNumberVariableId(work.sourceVariable)) work.sourceVariable = interpreter.GetNumber(work.sourceVariable);
      work.source = interpreter.GetString(work.sourceVariable);
      break;
    case STRING_SOURCE_TEXT_INPUT:
      if (!interpreter.OpenTextInput(destination, work.preloaded)) return false;
      work.preloaded.clear();
      break;
    default: break;
  }
  return true;
}

// The source's first line without carriage returns; a cut leaves the lines
// after it in the source variable.
void TakeFirstLine(Game_Interpreter& interpreter, StringWork& work, bool cut) {
  const bool keepsRest = cut && work.sourceVariable != -1;
  const int32_t lineFeed = FindInCompiledText(work.source, "\n", 0);
  if (lineFeed < 0) {
    work.result = WithoutCarriageReturns(std::move(work.source));
    if (keepsRest) interpreter.SetString(work.sourceVariable, "");
    return;
  }
  const size_t end = static_cast<size_t>(lineFeed);
  work.result = WithoutCarriageReturns(work.source.substr(0, end));
  if (keepsRest) interpreter.SetString(work.sourceVariable, WithoutCarriageReturns(work.source.substr(end + 1)));
}

// The source's first or last character; the rest stays in the source variable.
void CutCharacter(Game_Interpreter& interpreter, StringWork& work, bool first) {
  CharacterCut cut = first ? CutFirstCharacter(work.source) : CutLastCharacter(work.source);
  if (work.sourceVariable != -1) interpreter.SetString(work.sourceVariable, cut.rest);
  work.result = std::move(cut.character);
}

// The destination's text before or after the source's first match in it, or
// NOT_FOUND.
void KeepBeforeOrAfter(StringWork& work, bool before) {
  const std::string search = WithoutCarriageReturns(std::move(work.source));
  const int32_t found = FindInCompiledText(work.preloaded, search, 0);
  if (found < 0) {
    work.preloaded = NOT_FOUND;
  } else if (before) {
    work.preloaded.resize(static_cast<size_t>(found));
  } else {
    work.preloaded.erase(0, static_cast<size_t>(found) + search.size());
  }
}

// False for a file or folder that could not be read: the destination stays.
bool TakeReadText(StringWork& work, std::optional<std::string> text) {
  if (!text) return false;
  work.result = std::move(*text);
  return true;
}

// False when the operation leaves the destination as it is (a file written,
// nothing read, or a replacement too large to store).
bool ApplyStringOperation(Game_Interpreter& interpreter, const Game_EventCommand& line, StringOperation operation,
                          StringWork& work) {
  switch (operation) {
    case STRING_FIRST_LINE:
    case STRING_CUT_FIRST_LINE: TakeFirstLine(interpreter, work, operation == STRING_CUT_FIRST_LINE); return true;
    case STRING_CUT_FIRST_CHARACTER:
    case STRING_CUT_LAST_CHARACTER:
      CutCharacter(interpreter, work, operation == STRING_CUT_FIRST_CHARACTER);
      return true;
    case STRING_READ_FILE: {
      const bool codePageGiven = line.ints.size() > 4 && line.ints.Get(4) != 0;
      return TakeReadText(work, ReadFileOrQuery(interpreter, RestoreEscapeText(std::move(work.source)), codePageGiven));
    }
    case STRING_WRITE_FILE: WriteStringFile(work.source, work.preloaded, line.ints.Get(4) == 1); return false;
    case STRING_FOLDER_LIST: return TakeReadText(work, ListFolderEntries(RestoreEscapeText(std::move(work.source))));
    case STRING_REMOVE: return ReplaceInCompiledText(work.preloaded, work.source, "");
    case STRING_REPLACE:
      return ReplaceInCompiledText(work.preloaded, work.source, CompileWholeEventText(interpreter, line.String(1)));
    case STRING_BEFORE:
    case STRING_AFTER: KeepBeforeOrAfter(work, operation == STRING_BEFORE); return true;
    case STRING_READ_BASE64: return TakeReadText(work, ReadFileAsBase64(RestoreEscapeText(std::move(work.source))));
    case STRING_STRIP_CODES: work.result = StripTextCodes(work.source); return true;
    default:
      // Setting, appending, and the operation numbers without an operation
      // of their own.
      work.result = std::move(work.source);
      work.resultCompiled = work.sourceStopped;
      return true;
  }
}

// W followed by the result, compiled within the room W leaves; a number
// variable takes its leading decimal number.
void StoreStringResult(Game_Interpreter& interpreter, int32_t destination, StringWork& work) {
  std::string final = std::move(work.preloaded);
  if (work.resultCompiled) {
    final += work.result;
  } else if (!work.result.empty()) {
    final += CompileWholeEventTextWithin(interpreter, std::move(work.result), RoomAfter(final.size())).text;
  }
  if (IsNumberVariableId(destination)) {
    interpreter.SetNumber(destination, ReadLeadingDecimal(final));
  } else {
    interpreter.SetString(destination, final);
  }
}

}  // namespace

bool Game_Interpreter::ExecuteSetString() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(2);
  const StringOperation operation = OperationOf(flags);
  int32_t destination = line.ints.Get(1);
  if ((flags & VARIABLE_FLAG_INDIRECT_DESTINATION) != 0) destination = GetNumber(destination);
  StringWork work;
  if (PreloadsDestination(operation)) work.preloaded = GetString(destination);
  const size_t sourceRoom = RoomAfter(AppendsSource(operation) ? work.preloaded.size() : 0);
  if (!ReadStringSource(*this, line, StringSourceOf(flags), destination, sourceRoom, work)) return false;
  if (ApplyStringOperation(*this, line, operation, work)) StoreStringResult(*this, destination, work);
  return true;
}
