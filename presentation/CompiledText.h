#pragma once
// Compiled text: event texts with their escapes worked out. Substitutions
// ("\v[12]", "\s[3]", database cells ...) are replaced by their values, line-end
// carriage returns are dropped, and display escapes ("\c[2]", "\i[5]", "<C>" ...)
// become the code sequences of presentation/TextCodes.h that the text renderer
// executes. Texts are UTF-8 bytes; positions and lengths count bytes.
//
// Compiled text is not always valid UTF-8 (payload bytes reach 0xAA): nothing
// may validate or convert it as UTF-8 while it holds sequences.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What ScanTextCodes found at one position.
enum class TextEscapeKind : uint8_t {
  Delete,         // a carriage return
  Backslash,      // "\\"
  LoneBackslash,  // a backslash before a character that starts no escape
  AlignLeft,
  AlignCenter,
  AlignRight,
  // Substitutions.
  Variable,
  SpareVariable1,  // \v1[ .. \v9[ follow in order
  SpareVariable2,
  SpareVariable3,
  SpareVariable4,
  SpareVariable5,
  SpareVariable6,
  SpareVariable7,
  SpareVariable8,
  SpareVariable9,
  String,
  Self,
  CommonSelf,
  SystemValue,
  SystemString,
  UserDatabase,
  VariableDatabase,
  SystemDatabase,
  Picture,
  // Display escapes with a number in brackets.
  Color,
  FontSize,
  LineHeight,
  LetterSpacing,
  Speed,
  Font,
  LineSpacing,
  Icon,
  MoveX,
  MoveY,
  AbsX,
  AbsY,
  IconS,
  EdgeColor,
  EdgeWidth,
  ShadowColor,
  IconScale,
  LineStartX,
  FontSizeAdd,
  // Display escapes without a number.
  EdgeOn,
  EdgeOff,
  Ruby,
  InstantEnd,
  InstantBegin,
  Wait,
  WaitKey,
  AutoClose,
  Image,
  ImageS,
  AntialiasOn,
  AntialiasOff,
  ShadowOn,
  ShadowOff,
};

struct TextEscape {
  TextEscapeKind kind;
  int32_t position;
};

// The escapes of text in ascending position. Code sequences already compiled
// are stepped over. With substitutionsOnly only the substitutions are listed.
std::vector<TextEscape> ScanTextCodes(std::string_view text, bool substitutionsOnly);

// How CompileTextCodes compiles: for the event that runs the text (ids -1
// when it has none; they serve "\self[" and "\cself["). substitutionsOnly
// fills in values and leaves display escapes as written. wrap puts prefix
// before and suffix after the text first. atLine takes a leading "@n" line
// off the text into system value 0 (messages only).
struct TextCompileOptions {
  int32_t eventId = -1;
  int32_t commonEventId = -1;
  int32_t mapId = -1;
  bool substitutionsOnly = false;
  bool wrap = false;
  std::string_view prefix = {};
  std::string_view suffix = {};
  bool atLine = false;
};

// Text without anything to compile comes back as it was given, without a copy.
// A compile makes no text longer than a string holds (STRING_SENSIBLE_BYTES),
// so that a store keeps what it made; a text longer already is not grown. It
// stops before the replacement that would pass that, with one report, and
// keeps what it made.
std::string CompileTextCodes(const TextCompileOptions& options, std::string text);

// CompileTextCodes with room bytes in place of a string's size; stopped when
// it stopped so.
struct CompiledWithin {
  std::string text;
  bool stopped;
};
CompiledWithin CompileTextCodesWithin(const TextCompileOptions& options, std::string text, size_t room);

// Sequences of the older form (0x01, code, payload) turned into the current one.
std::string UpgradeTextCodes(std::string text);

// The escape spellings put back for the sequences that have one; numeric
// sequences of the positioning and icon kinds are dropped, colour, letter
// spacing, speed, font and line spacing stay as sequences.
std::string RestoreEscapeText(std::string compiled);
// RestoreEscapeText, then every line feed written as the two characters "\n".
std::string RestoreEscapeTextKeepNewlines(std::string compiled);

// Backslash sequences turned back into single backslashes; nothing else changes.
std::string DecodeBackslashCodes(std::string text);

// Position of the first occurrence of pattern at or after start, or -1. Short
// patterns (up to 3 bytes) never match inside a code sequence unless the
// pattern itself begins with the lead byte.
int32_t FindInCompiledText(std::string_view text, std::string_view pattern, int32_t start);

// The plain text: sequences removed, ruby reduced to its base text, inline
// image names dropped.
std::string StripTextCodes(std::string_view compiled);

// The text "\pic[n]" inserts: the source of picture n, from the picture
// list unless a test installs its own lookup (null restores the list).
using PictureSourceNameLookup = std::string (*)(int32_t number);
void SetPictureSourceNameLookup(PictureSourceNameLookup lookup);
std::string PictureSourceName(int32_t number);
