/*
 * Checks the mapping from SDL scancodes to DirectInput scan codes by going through the
 * scripted-input parser. A one-line script "1 name" is parsed, and its single scancode is handed
 * to DikFromSdlScancode together with a keycode that picks the Japanese-layout code for a few
 * keys. The other tests parse whole scripts. They check frame ranges and the key, pad, text and
 * mouse words, and they count the errors reported for malformed lines, which are dropped while the
 * good lines are kept.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformInput.h"
#include "platform/input/KeyTable.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Errors are appended and never cleared, so tests that reuse one vector count errors across
// several parses.
InputScript Parse(const std::string& text, std::vector<std::string>& errors) {
  std::istringstream in(text);
  return ParseInputScript(in, errors);
}

// Scan code of an SDL key name, through the scripted-input reader.
int32_t DikOfName(const std::string& name, int32_t keycode = 0) {
  std::vector<std::string> errors;
  const InputScript script = Parse("1 " + name, errors);
  // Any parse error, or any line that does not hold exactly one scancode, gives -1, a value no
  // case expects, so a bad name fails the expectation.
  if (!errors.empty() || script.lines.size() != 1 || script.lines[0].scancodes.size() != 1) return -1;
  return DikFromSdlScancode(script.lines[0].scancodes[0], keycode);
}

// Keys that share a key position with another key, such as keypad Enter, right Ctrl and the
// arrows, take codes above 128.
TEST(KeyTable, SdlKeysMapToDirectInputScanCodes) {
  const struct {
    const char* name;
    int32_t dik;
  } cases[] = {
      {"Escape", 1},
      {"1", 2},
      {"0", 11},
      {"-", 12},
      {"Backspace", 14},
      {"Tab", 15},
      {"Q", 16},
      {"P", 25},
      {"[", 26},
      {"]", 27},
      {"Return", 28},
      {"Left_Ctrl", 29},
      {"A", 30},
      {"L", 38},
      {";", 39},
      {"'", 40},
      {"`", 41},
      {"Left_Shift", 42},
      {"\\", 43},
      {"Z", 44},
      {"X", 45},
      {"C", 46},
      {"M", 50},
      {",", 51},
      {"/", 53},
      {"Right_Shift", 54},
      {"Keypad_*", 55},
      {"Left_Alt", 56},
      {"Space", 57},
      {"CapsLock", 58},
      {"F1", 59},
      {"F10", 68},
      {"Numlock", 69},
      {"ScrollLock", 70},
      {"Keypad_7", 71},
      {"Keypad_8", 72},
      {"Keypad_-", 74},
      {"Keypad_4", 75},
      {"Keypad_6", 77},
      {"Keypad_+", 78},
      {"Keypad_2", 80},
      {"Keypad_0", 82},
      {"Keypad_.", 83},
      {"F11", 87},
      {"F12", 88},
      {"Keypad_Enter", 156},
      {"Right_Ctrl", 157},
      {"Keypad_/", 181},
      {"PrintScreen", 183},
      {"Right_Alt", 184},
      {"Pause", 197},
      {"Home", 199},
      {"Up", 200},
      {"PageUp", 201},
      {"Left", 203},
      {"Right", 205},
      {"End", 207},
      {"Down", 208},
      {"PageDown", 209},
      {"Insert", 210},
      {"Delete", 211},
      {"Left_GUI", 219},
      {"Right_GUI", 220},
      // Japanese keys: Kana, Ro, Henkan, Muhenkan, Yen, Zenkaku/Hankaku.
      {"International2", 112},
      {"International1", 115},
      {"International4", 121},
      {"International5", 123},
      {"International3", 125},
      {"Lang5", 148},
  };
  for (const auto& c : cases) EXPECT_EQ(DikOfName(c.name), c.dik) << c.name;
}

TEST(KeyTable, JapaneseLayoutKeysHaveTheirOwnCodes) {
  // The same "=" scancode gives 144 with keycode '^' but 13 with keycode '=', so the keycode
  // decides between the two layouts.
  EXPECT_EQ(DikOfName("=", '^'), 144);
  EXPECT_EQ(DikOfName("[", '@'), 145);
  EXPECT_EQ(DikOfName("'", ':'), 146);
  EXPECT_EQ(DikOfName("=", '='), 13);
  EXPECT_EQ(DikOfName("[", '['), 26);
  // Scancodes below or far beyond the table give 0.
  EXPECT_EQ(DikFromSdlScancode(-1, 0), 0);
  EXPECT_EQ(DikFromSdlScancode(100000, 0), 0);
}

TEST(ScriptedInput, LinesHoldKeysAndPadInputsForTheirFrames) {
  std::vector<std::string> errors;
  // The comment line and the blank line produce nothing. The frames "x" and "0" and the reversed
  // range "7-5" each give an error, and their lines are dropped. The last line is kept with Return
  // only, after an error for NoSuchKey.
  const InputScript script = Parse(
      "# title screen\n"
      "\n"
      "3 Return\n"
      "10-12 up z   # held three frames\n"
      "20 pad1 pad12 padleft\n"
      "x Return\n"
      "0 Return\n"
      "7-5 Return\n"
      "30 Return NoSuchKey\n",
      errors);
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].firstFrame, 3);
  EXPECT_EQ(script.lines[0].lastFrame, 3);
  EXPECT_EQ(script.lines[1].firstFrame, 10);
  EXPECT_EQ(script.lines[1].lastFrame, 12);
  // Scancodes keep the order of the words, and lower-case key names are accepted.
  EXPECT_EQ(DikFromSdlScancode(script.lines[1].scancodes.at(0), 0), 200);
  EXPECT_EQ(DikFromSdlScancode(script.lines[1].scancodes.at(1), 0), 44);
  EXPECT_TRUE(script.usesPad);
  // Pad words add to the pad state, not to the scancodes.
  EXPECT_TRUE(script.lines[2].scancodes.empty());
  EXPECT_TRUE(script.lines[2].pad.rightTrigger);
  EXPECT_FALSE(script.lines[2].pad.leftTrigger);
  EXPECT_NE(script.lines[2].pad.buttons, 0u);
  EXPECT_EQ(script.lines[3].scancodes.size(), 1u);
  EXPECT_EQ(errors.size(), 4u);  // three bad frames and one unknown key
}

TEST(ScriptedInput, AScriptWithoutPadNamesLeavesThePadAlone) {
  std::vector<std::string> errors;
  EXPECT_FALSE(Parse("1 Space\n", errors).usesPad);
  // pad0, pad13 and padx are each an error, and none of them counts as pad use; the first parse
  // adds no errors, so the total is 3.
  EXPECT_FALSE(Parse("1 pad0 pad13 padx\n", errors).usesPad);
  EXPECT_EQ(errors.size(), 3u);
}

}  // namespace

namespace {

TEST(ScriptedInput, TextLinesTypeTheRestOfTheLine) {
  std::vector<std::string> errors;
  const InputScript script = Parse(
      "5 text Alice  Smith # not a comment\r\n"
      "7-8 TEXT \\x\n"
      "9 text\n"
      "10 texts A\n"
      "x text lost\n",
      errors);
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].firstFrame, 5);
  EXPECT_EQ(script.lines[0].text, "Alice  Smith # not a comment");
  EXPECT_TRUE(script.lines[0].scancodes.empty());
  EXPECT_EQ(script.lines[1].firstFrame, 7);
  EXPECT_EQ(script.lines[1].lastFrame, 8);
  EXPECT_EQ(script.lines[1].text, "\\x");
  EXPECT_EQ(script.lines[2].text, "");
  // "texts" is not the text word but an (unknown) key name.
  EXPECT_EQ(script.lines[3].text, "");
  // The one scancode here is A.
  EXPECT_EQ(script.lines[3].scancodes.size(), 1u);
  EXPECT_EQ(errors.size(), 2u);  // the unknown key and the bad frame
}

}  // namespace

namespace {

TEST(ScriptedInput, MouseLinesPlaceThePointerAndHoldItsButtons) {
  std::vector<std::string> errors;
  const InputScript script = Parse(
      "4 mouse 120 -3 MouseLeft\n"
      "6-7 mouseright mousemiddle Return\n"
      "9 mouse 5\n"
      "10 mouse x 1\n",
      errors);
  EXPECT_TRUE(script.usesMouse);
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_TRUE(script.lines[0].placesMouse);
  EXPECT_EQ(script.lines[0].mouse.x, 120);
  EXPECT_EQ(script.lines[0].mouse.y, -3);
  EXPECT_EQ(script.lines[0].mouse.buttons, PLATFORM_MOUSE_LEFT);
  EXPECT_FALSE(script.lines[1].placesMouse);
  EXPECT_EQ(script.lines[1].mouse.buttons, PLATFORM_MOUSE_RIGHT | PLATFORM_MOUSE_MIDDLE);
  EXPECT_EQ(script.lines[1].scancodes.size(), 1u);
  // A pointer without both numbers places nothing.
  EXPECT_FALSE(script.lines[2].placesMouse);
  EXPECT_FALSE(script.lines[3].placesMouse);
  EXPECT_EQ(errors.size(), 2u);
  // A script with only key and pad words does not use the mouse.
  EXPECT_FALSE(Parse("1 Space pad1\n", errors).usesMouse);
}

}  // namespace
