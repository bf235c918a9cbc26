#pragma once
// The text-input box: a one-line editor that takes typed text (SDL text
// input, with the input method's composition shown while it is being
// converted), Backspace, Delete, Left, Right, Home, End and Ctrl+V, and ends
// on Enter (confirmed) or Escape (cancelled, when the box allows it). At most
// one box is active: the last one activated. The box draws itself in the
// default font (PlatformSetDefaultFont...). Scripted input (GAME_TEST_INPUT)
// types its "FRAME text TEXT" lines and presses its keys into the active box.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t TEXT_INPUT_EDITING = 0;
inline constexpr int32_t TEXT_INPUT_CONFIRMED = 1;
inline constexpr int32_t TEXT_INPUT_CANCELLED = 2;

// Entries of PlatformSetTextInputColors that the box draws with; the others
// are kept and not used.
enum TextInputColour : int32_t {
  TEXT_INPUT_COLOUR_TEXT = 0,
  TEXT_INPUT_COLOUR_CARET = 2,
  TEXT_INPUT_COLOUR_COMPOSITION = 4,
  TEXT_INPUT_COLOUR_COMPOSITION_LINE = 8,
  TEXT_INPUT_COLOUR_COUNT = 34,
};

// Switches the input method on (1) or off (0) for the boxes.
int32_t PlatformUseIme(int32_t on);
// A new box holding at most maxLength bytes of UTF-8 (at least 1);
// cancelAllowed 1 lets Escape cancel it. The other values are accepted and
// unused. The handle, or -1.
int32_t PlatformMakeTextInput(int32_t maxLength, int32_t cancelAllowed, int32_t, int32_t, int32_t, int32_t);
// Makes the box the one that takes the keys; 0, or -1 for a dead handle.
int32_t PlatformActivateTextInput(int32_t handle);
// The box's text (cut to its length at a character's end), the caret at its end.
int32_t PlatformSetTextInputString(int32_t handle, std::string_view text);
// TEXT_INPUT_EDITING, _CONFIRMED or _CANCELLED; -1 for a dead handle. Takes
// the scripted input of the frame being shown first.
int32_t PlatformGetTextInputState(int32_t handle);
// The typed text; empty for a dead handle.
std::string PlatformGetTextInputString(int32_t handle);
// 0, or -1 for a dead handle. Text input stops when no box is left.
int32_t PlatformDeleteTextInput(int32_t handle);
// The colours (PlatformGetColor values) the boxes draw with; count entries
// from values[0], at most TEXT_INPUT_COLOUR_COUNT.
int32_t PlatformSetTextInputColors(const int32_t* values, int32_t count);
// Draws the box's text with its top-left at (x, y): the text, the
// composition underlined after the caret's place, and with showCaret 1 the
// caret (blinking). 0, or -1 for a dead handle.
int32_t PlatformDrawTextInput(int32_t x, int32_t y, int32_t handle, int32_t showCaret);
