#pragma once
// Scripted input for tests (GAME_TEST_INPUT=FILE). Each line "FRAME KEY..."
// holds the named keys down during that frame; FRAME may also be a range
// "FIRST-LAST". Frames count from 1 in the order they are flipped. Keys are
// SDL key names (case does not matter, "_" stands for a space, so
// "Left_Shift"), "International1".."International5" and "Lang1".."Lang5" for
// the keys SDL leaves unnamed, and the pad's inputs: "pad1".."pad10" (A, B,
// X, Y, left and right shoulder, Back, Start, left and right stick press),
// "pad11" and "pad12" (left and right trigger pulled fully), "padup",
// "paddown", "padleft", "padright". '#' starts a comment. A line
// "FRAME text TEXT" types TEXT (the rest of the line, UTF-8, '#' included)
// into the active text-input box in that frame. The mouse: "mouse X Y" puts
// the pointer at (X, Y) of the drawing area from that line's first frame on
// (it stays there until a line with a later first frame moves it; before the
// first such line it is outside the area), "mouseleft", "mouseright" and
// "mousemiddle" hold its buttons down. The word "DebugSave" clicks the debug
// window's save button once in that frame.
//
// The script stands for devices, not for the game's state: it feeds the same
// scan-code and pad mapping as the real keyboard and game controller.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Pad inputs as a game controller has them, in SDL's button order, plus the
// two triggers.
struct ScriptedPad {
  uint32_t buttons = 0;  // bit per SDL game controller button
  bool leftTrigger = false;
  bool rightTrigger = false;
};

// The mouse as a script holds it at one frame.
struct ScriptedMouse {
  int32_t x = -1;  // drawing-area pixels
  int32_t y = -1;
  int32_t buttons = 0;  // PLATFORM_MOUSE_ bits
};

struct ScriptLine {
  int64_t firstFrame = 0;
  int64_t lastFrame = 0;
  std::vector<int32_t> scancodes;  // SDL scan codes held
  ScriptedPad pad;
  std::string text;        // typed into the text-input box
  bool debugSave = false;  // the debug window's save button is clicked
  bool placesMouse = false;
  ScriptedMouse mouse;  // where it places the pointer, the buttons it holds
};

struct InputScript {
  std::vector<ScriptLine> lines;
  bool usesPad = false;    // the script stands in for pad 1
  bool usesMouse = false;  // the script stands in for the mouse
};

// Reads a script; problems (unknown keys, bad frame numbers) are appended to
// errors, one line each, and the offending word or line is left out.
InputScript ParseInputScript(std::istream& in, std::vector<std::string>& errors);

// The script of GAME_TEST_INPUT, read on first use; null when none is set.
const InputScript* GetInputScript();
// The SDL scan codes the script holds down at the frame being shown (one
// entry per scan code), or null without a script.
const bool* GetScriptedKeys();
// The scripted pad at the frame being shown.
ScriptedPad GetScriptedPad();
// True once in a frame whose line clicks the debug window's save button.
bool TakeScriptedDebugSave();
// The text the script types at the frame being shown ("" for none).
std::string GetScriptedText();
// The scripted mouse at the frame being shown.
ScriptedMouse GetScriptedMouse();
