/*
 * Keeps the configurable keyboard key and pad button of each game-button slot, names keys for
 * display and finds which key or button the player holds. Keyboard slots store the code itself,
 * while pad slots store the button's bit mask, so the getters turn a mask back into a code through
 * PadButtonOfMask and only buttons 1..15 read back. The display names come from a 256-entry table
 * built at compile time. The pressed-key finders read gInputState.keys, previousKeys and
 * padButtons, so their answers are only as current as the last poll.
 */
#include "core/input/KeyConfig.h"

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/input/InputState.h"

namespace {

constexpr int32_t PAD_CODE_FIRST = 301;
constexpr int32_t PAD_CODE_LAST = 320;
constexpr int32_t PAD_BUTTON_1_MASK = 16;
constexpr int32_t NAMED_PAD_BUTTONS = 15;  // buttons with a code that reads back

bool IsKeyboardCode(int32_t code) { return code >= KEY_CODE_KEYBOARD_BASE && code <= KEY_CODE_KEYBOARD_LAST; }

bool IsSlot(int32_t slot) { return slot >= 0 && slot < KEY_SLOT_COUNT; }

// Codes 318 and 319 are second names of buttons 7 and 10; 320 is button 19.
int32_t PadMaskOfCode(int32_t code) {
  if (code == 318) return PAD_BUTTON_1_MASK << 6;
  if (code == 319) return PAD_BUTTON_1_MASK << 9;
  if (code == 320) return PAD_BUTTON_1_MASK << 18;
  // Codes 301..317 shift by their distance from 301: 305 gives 16 << 4 = 256, button 5's mask; 316
  // and 317 give the masks of buttons 16 and 17, which PadButtonOfMask does not name.
  return PAD_BUTTON_1_MASK << (code - PAD_CODE_FIRST);
}

// 1..15 for the mask of one of those buttons, else 0.
int32_t PadButtonOfMask(int32_t mask) {
  // A mask with more than one bit, or with the bit of a button above 15, matches no button and
  // gives 0.
  for (int32_t button = 1; button <= NAMED_PAD_BUTTONS; ++button) {
    if (mask == PAD_BUTTON_1_MASK << (button - 1)) return button;
  }
  return 0;
}

// Bit button + 3 of the polled pad bits: button 1 is bit 4, the same bit as its mask 16.
bool IsPadButtonDown(int32_t button) { return (gInputState.padButtons >> (button + 3)) & 1u; }

// A display name is either a plain text or a message-catalogue key, whose
// text follows the message language.
struct KeyName {
  const char* text = nullptr;
  const char16_t* catalogueKey = nullptr;
};

struct KeyNameRow {
  int32_t scanCode;
  KeyName name;
};

constexpr KeyNameRow KEY_NAME_ROWS[] = {
    {1, {"ESC"}},
    {2, {"1"}},
    {3, {"2"}},
    {4, {"3"}},
    {5, {"4"}},
    {6, {"5"}},
    {7, {"6"}},
    {8, {"7"}},
    {9, {"8"}},
    {10, {"9"}},
    {11, {"0"}},
    {12, {"-"}},
    {14, {"BS"}},
    {15, {"TAB"}},
    {16, {"Q"}},
    {17, {"W"}},
    {18, {"E"}},
    {19, {"R"}},
    {20, {"T"}},
    {21, {"Y"}},
    {22, {"U"}},
    {23, {"I"}},
    {24, {"O"}},
    {25, {"P"}},
    {26, {"["}},
    {27, {"]"}},
    {28, {"Enter"}},
    {29, {nullptr, u"左Ctrl"}},
    {30, {"A"}},
    {31, {"S"}},
    {32, {"D"}},
    {33, {"F"}},
    {34, {"G"}},
    {35, {"H"}},
    {36, {"J"}},
    {37, {"K"}},
    {38, {"L"}},
    {39, {nullptr, u";"}},
    {42, {nullptr, u"左Shift"}},
    {43, {"\\"}},
    {44, {"Z"}},
    {45, {"X"}},
    {46, {"C"}},
    {47, {"V"}},
    {48, {"B"}},
    {49, {"N"}},
    {50, {"M"}},
    {51, {nullptr, u","}},
    {52, {"."}},
    {53, {"/"}},
    {54, {nullptr, u"右Shift"}},
    {55, {"Num *"}},
    {56, {nullptr, u"左Alt"}},
    {57, {"SPACE"}},
    {58, {"Caps"}},
    {59, {"F1"}},
    {60, {"F2"}},
    {61, {"F3"}},
    {62, {"F4"}},
    {63, {"F5"}},
    {64, {"F6"}},
    {65, {"F7"}},
    {66, {"F8"}},
    {67, {"F9"}},
    {68, {"F10"}},
    {69, {"NumLock"}},
    {70, {"Scroll"}},
    {71, {"Num 7"}},
    {72, {"Num 8"}},
    {73, {"Num 9"}},
    {74, {"Num -"}},
    {75, {"Num 4"}},
    {76, {"Num 5"}},
    {77, {"Num 6"}},
    {78, {"Num +"}},
    {79, {"Num 1"}},
    {80, {"Num 2"}},
    {81, {"Num 3"}},
    {82, {"Num 0"}},
    {83, {"Num ."}},
    {87, {"F11"}},
    {88, {"F12"}},
    {125, {"\\"}},
    {144, {"^"}},
    {145, {"@"}},
    {146, {nullptr, u":"}},
    {156, {"Num Enter"}},
    {157, {nullptr, u"右Ctrl"}},
    {181, {"Num /"}},
    {184, {nullptr, u"右Alt"}},
    {197, {"Pause"}},
    {199, {"HOME"}},
    {200, {nullptr, u"↑"}},
    {201, {"PageUp"}},
    {203, {nullptr, u"←"}},
    {205, {nullptr, u"→"}},
    {207, {"END"}},
    {208, {nullptr, u"↓"}},
    {209, {"PageDown"}},
    {211, {"DEL"}},
};

struct KeyNameTable {
  KeyName names[256];
};

constexpr KeyNameTable BuildKeyNames() {
  KeyNameTable table{};
  // This runs in constant evaluation, so a row with a scan code above 255 would stop compilation
  // rather than write outside the table; a repeated scan code would keep its last row.
  for (const KeyNameRow& row : KEY_NAME_ROWS) table.names[row.scanCode] = row.name;
  return table;
}

constexpr KeyNameTable KEY_NAMES = BuildKeyNames();

// Keys the unrestricted scan passes over: Backspace, Enter, both Shifts,
// Space, Caps Lock and Kana.
bool IsSkippedByScan(int32_t scanCode) {
  switch (scanCode) {
    case 14:
    case 28:
    case 42:
    case 54:
    case 57:
    case 58:
    case 112: return true;
    default: return false;
  }
}

// The unrestricted scan covers scan codes 2..146 only, so Escape (1) and higher codes such as the
// arrow keys are never found by it.
constexpr int32_t SCAN_FIRST = 2;
constexpr int32_t SCAN_LAST = 146;

}  // namespace

void SetKeyConfig(KeyConfig& config, int32_t code, int32_t slot, bool keyboard) {
  // The code is checked before the slot, so a bad code with a bad slot is still reported, while a
  // good code with a bad slot is dropped silently.
  if (keyboard ? !IsKeyboardCode(code) : (code < PAD_CODE_FIRST || code > PAD_CODE_LAST)) {
    if (gTestPlay != 0) {
      // The pad message names 301 to 308 though 301 to 320 are accepted: it is the message players know.
      ReportErrorAt(
          MessageCatalogue::Translate(keyboard ? u"ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました"
                                               : u"ERROR:キー設定(パッド)で範囲外(301～308外)の値を与えました"),
          "", "");
    }
    return;
  }
  if (!IsSlot(slot)) return;
  int32_t* slots = keyboard ? config.keyboardCodes : config.padMasks;
  const int32_t value = keyboard ? code : PadMaskOfCode(code);
  // Swap example: keyboard slots {144, 145, 146} and code 146 for slot 0 make slot 2 take the old
  // 144 and slot 0 take 146, giving {146, 145, 144}. Pad slots compare masks, so 318 swaps with a
  // slot holding 307's mask.
  const int32_t oldValue = slots[slot];
  for (int32_t other = 0; other < KEY_SLOT_COUNT; ++other) {
    if (other != slot && slots[other] == value) slots[other] = oldValue;
  }
  slots[slot] = value;
}

int32_t GetKeyConfig(const KeyConfig& config, int32_t slot, bool keyboard) {
  if (!IsSlot(slot)) return 0;
  if (keyboard) return config.keyboardCodes[slot];
  const int32_t button = PadButtonOfMask(config.padMasks[slot]);
  // Mask 256 gives button 5 and code 305; a 0 mask, or the mask of a button above 15, gives 0.
  return button == 0 ? 0 : KEY_CODE_PAD_BASE + button;
}

std::string GetKeyConfigText(const KeyConfig& config, int32_t slot, bool keyboard) {
  if (!IsSlot(slot)) return "";
  if (keyboard) return GetKeyName(config.keyboardCodes[slot] - KEY_CODE_KEYBOARD_BASE);
  static constexpr const char16_t* BUTTON_NAMES[NAMED_PAD_BUTTONS] = {
      u"ボタン1", u"ボタン2",  u"ボタン3",  u"ボタン4",  u"ボタン5",  u"ボタン6",  u"ボタン7",  u"ボタン8",
      u"ボタン9", u"ボタン10", u"ボタン11", u"ボタン12", u"ボタン13", u"ボタン14", u"ボタン15",
  };
  const int32_t button = PadButtonOfMask(config.padMasks[slot]);
  return button == 0 ? "" : MessageCatalogue::Translate(BUTTON_NAMES[button - 1]);
}

std::string GetKeyName(int32_t scanCode) {
  // A code loaded from a save file may lie anywhere.
  if (scanCode < 0 || scanCode > 255) return "???";
  // A catalogue key wins over the plain text; each row sets only one of them.
  const KeyName& name = KEY_NAMES.names[scanCode];
  if (name.catalogueKey != nullptr) return MessageCatalogue::Translate(name.catalogueKey);
  return name.text != nullptr ? name.text : "???";
}

int32_t GetPressedKeyCode(bool record, bool edge, int32_t& lastKey, int32_t code) {
  // A recording call forgets the previous key first, so any held key that went down anew may start
  // the wait.
  if (record) lastKey = 0;
  // An asked-for key answers whenever it is down, without the edge test, and leaves lastKey as it
  // was unless record cleared it.
  if (IsKeyboardCode(code)) return gInputState.keys[code - KEY_CODE_KEYBOARD_BASE] ? code : 0;
  for (int32_t scanCode = SCAN_FIRST; scanCode <= SCAN_LAST; ++scanCode) {
    if (IsSkippedByScan(scanCode) || !gInputState.keys[scanCode]) continue;
    // With neither flag, the lowest held scan code wins.
    if (!record && !edge) return scanCode + KEY_CODE_KEYBOARD_BASE;
    // Otherwise a key must have been up on the previous poll and differ from lastKey. A held key
    // failing this lets higher codes be tried. A recording call remembers the key found; any other
    // call clears lastKey.
    if (scanCode != lastKey && !gInputState.previousKeys[scanCode]) {
      lastKey = record ? scanCode : 0;
      return scanCode + KEY_CODE_KEYBOARD_BASE;
    }
  }
  // When nothing is found the memory is cleared, so the next edge call starts afresh.
  lastKey = 0;
  return 0;
}

int32_t GetPressedPadButton(bool record, bool edge, int32_t& lastButton, int32_t code) {
  // Only a plain call clears lastButton. Unlike the keyboard search, a recording call keeps it, so
  // the button remembered last still answers 0 while it stays the lowest one held.
  if (!record && !edge) lastButton = 0;
  // Code 300 and codes 316..320 land here too and give 0.
  if (code >= KEY_CODE_PAD_BASE && code <= PAD_CODE_LAST) {
    const int32_t button = code - KEY_CODE_PAD_BASE;
    if (button >= 1 && button <= NAMED_PAD_BUTTONS && IsPadButtonDown(button)) {
      // The pad test keeps no previous-poll state: lastButton alone stops a held button from
      // answering twice.
      if (lastButton == code) return 0;
      lastButton = record ? code : 0;
      return code;
    }
    lastButton = 0;
    return 0;
  }
  for (int32_t button = 1; button <= NAMED_PAD_BUTTONS; ++button) {
    if (!IsPadButtonDown(button)) continue;
    const int32_t buttonCode = KEY_CODE_PAD_BASE + button;
    // Only the lowest button down is looked at, also when it is the last one.
    if (lastButton == buttonCode) return 0;
    lastButton = record ? buttonCode : 0;
    return buttonCode;
  }
  lastButton = 0;
  return 0;
}
