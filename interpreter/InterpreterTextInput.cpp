// The text-input box of the string operation: opened by the operation's
// keyboard source, polled once a frame by the interpreter that opened it
// until it is confirmed or cancelled, drawn by the frame's drawing. At most
// one box is open at a time (gTextInputOpen); gSystem.textInputActive is 1
// while typing, 0 after a confirmation and -1 after a cancel.
//
// Typed text enters the variable as compiled text: a backslash becomes the
// backslash code sequence, so that it is never read as an escape.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/DataVersions.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformTextInput.h"
#include "platform/Saturating.h"
#include "presentation/FontCache.h"

namespace {

constexpr int32_t TEXT_INPUT_MIN_LENGTH = 4;
constexpr int32_t TEXT_INPUT_MAX_LENGTH = 5000;
constexpr int32_t OPTION_FONT_RENDERING = 14;
constexpr int32_t FLAG_CANCELLABLE = 0x1000;
constexpr int32_t FLAG_START_WITH_DESTINATION = 0x2000;
constexpr int32_t COLOUR_TYPE = 12;  // System DB type of the text colours
constexpr int32_t DEFAULT_FACE_SLOT = 4;
constexpr char BACKSLASH_CODE[] = "\x01\x02\x01";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Colour data of the System DB; a missing data reads white.
uint32_t DatabaseColour(int32_t data) {
  if (gSystemDatabase.GetDataCount(COLOUR_TYPE) <= data) return PlatformGetColor(255, 255, 255);
  const int32_t red = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, data, 0));
  const int32_t green = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, data, 1));
  const int32_t blue = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, data, 2));
  return PlatformGetColor(red, green, blue);
}

// The box's font: the game's default font at the screen's scale.
void SetBoxFont() {
  // The game's font size, which an event may set to anything.
  PlatformSetDefaultFontSize(SaturatingMultiply32(gScreenScale, gSystem.defaultFontSize));
  const bool gameFace = !gSystem.defaultFontFace.empty() && gSystem.fontFaceState.size() > DEFAULT_FACE_SLOT &&
                        gSystem.fontFaceState[DEFAULT_FACE_SLOT] != 0;
  PlatformSetDefaultFont(gameFace ? gSystem.defaultFontFace : gFontCache.DefaultFace());
  PlatformSetDefaultFontThickness(gSystem.fontThickness);
  PlatformSetDefaultFontType(gBasicData.Option(OPTION_FONT_RENDERING) == 0 ? FONT_TYPE_ANTIALIASING : FONT_TYPE_NORMAL);
}

}  // namespace

bool Game_Interpreter::OpenTextInput(int32_t destination, const std::string& restoreText) {
  if (gTextInputOpen != 0) return false;
  gTextInputOpen = 1;
  gSystem.textInputActive = 1;
  SetBoxFont();
  PlatformUseIme(1);

  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(2);
  double length = GetNumber(line.ints.Get(3));
  if (gBasicData.DataVersion() < DATA_VERSION_2_30 || gBasicData.IsUtf8() != 1) length = std::trunc(length * 1.5);
  const int32_t maxLength =
      static_cast<int32_t>(std::clamp(length, double{TEXT_INPUT_MIN_LENGTH}, double{TEXT_INPUT_MAX_LENGTH}));
  const bool cancellable = (flags & FLAG_CANCELLABLE) != 0;
  textInputHandle = PlatformMakeTextInput(maxLength, cancellable ? 1 : 0, 0, 0, 0, 0);
  textInputNoCancel = cancellable ? 0 : 1;
  PlatformActivateTextInput(textInputHandle);
  if ((flags & FLAG_START_WITH_DESTINATION) != 0) {
    PlatformSetTextInputString(textInputHandle, ReplaceAll(GetString(destination), BACKSLASH_CODE, "\\"));
  }
  textInputVariable = destination;
  textInputRestoreText = restoreText;
  return true;
}

bool Game_Interpreter::PollTextInput() {
  const bool escape = gInputState.escapePressed != 0;
  // Ends at once on a forced Enter, or on Escape when it may cancel (always
  // for the oldest data); otherwise the box says.
  int32_t state = TEXT_INPUT_CONFIRMED;
  if ((gBasicData.DataVersion() > DATA_VERSION_2_02 || !escape) && (textInputNoCancel == 1 || !escape) &&
      !gInputState.textInputEnd) {
    state = PlatformGetTextInputState(textInputHandle);
    if (state == TEXT_INPUT_EDITING) return false;
  }
  if (escape || state == TEXT_INPUT_CANCELLED) {
    CancelTextInput();
    return true;
  }
  gTextInputOpen = 0;
  gSystem.textInputActive = 0;
  std::string typed = PlatformGetTextInputString(textInputHandle);
  PlatformDeleteTextInput(textInputHandle);
  std::erase(typed, '\x01');
  typed = ReplaceAll(std::move(typed), "\\", BACKSLASH_CODE);
  textInputRestoreText = typed;
  textInputHandle = 0;
  SetString(textInputVariable, typed);
  return true;
}

void Game_Interpreter::CancelTextInput() {
  gTextInputOpen = 0;
  PlatformDeleteTextInput(textInputHandle);
  gSystem.textInputActive = -1;
  textInputHandle = 0;
  textInputNoCancel = 0;
  SetString(textInputVariable, textInputRestoreText);
}

void Game_Interpreter::DrawInputBox() {
  const Game_Interpreter* deepest = this;
  while (!deepest->children.empty()) deepest = deepest->children.back().get();
  if (deepest->textInputHandle == 0) return;
  const int32_t text = static_cast<int32_t>(DatabaseColour(10));
  const int32_t composition = static_cast<int32_t>(DatabaseColour(11));
  const int32_t selection = static_cast<int32_t>(DatabaseColour(12));
  int32_t colours[TEXT_INPUT_COLOUR_COUNT] = {text, 0,         text, 0,    composition, 0,         text,
                                              0,    selection, 0,    text, 0,           selection, 0};
  std::fill(colours + 20, colours + TEXT_INPUT_COLOUR_COUNT, -1);
  PlatformSetTextInputColors(colours, TEXT_INPUT_COLOUR_COUNT);
  // Plain, antialiased, edged, antialiased with edge.
  static constexpr int32_t FONT_TYPES[4] = {FONT_TYPE_NORMAL, FONT_TYPE_ANTIALIASING_8X8, FONT_TYPE_EDGE,
                                            FONT_TYPE_ANTIALIASING_EDGE_8X8};
  if (gSystem.textInputFontKind >= 0 && gSystem.textInputFontKind <= 3) {
    PlatformSetDefaultFontType(FONT_TYPES[gSystem.textInputFontKind]);
  }
  PlatformDrawTextInput(gSystem.textInputX * gScreenScale, gSystem.textInputY * gScreenScale, deepest->textInputHandle,
                        1);
}
