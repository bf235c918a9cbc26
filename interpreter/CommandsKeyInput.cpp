// Key-input commands: events read the keyboard, the pad, the mouse and touch
// themselves (CMD_KEY_INPUT, at once or waiting for a key), fake input for
// the next poll (CMD_SIMULATE_KEY) and switch keys on and off
// (CMD_ENABLE_KEYS). All three work on gInputState.
//
// Key codes the commands store and take: basic keys confirm 10, cancel 11,
// sub 12, directions as on a numeric keypad; keyboard keys 100 + scan code;
// pad buttons 301..315; mouse buttons 20, 21, 22.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "core/input/KeyConfig.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformInput.h"
#include "platform/Saturating.h"

namespace {

enum KeyInputDevice : int32_t {
  KEY_DEVICE_BASIC = 0,
  KEY_DEVICE_KEYBOARD = 1,
  KEY_DEVICE_PAD = 2,
  KEY_DEVICE_MOUSE = 3,
  KEY_DEVICE_ANALOG = 4,
  KEY_DEVICE_HAT = 5,
  KEY_DEVICE_TOUCH = 6,
};

constexpr int32_t KEY_CODE_CONFIRM = 10;
constexpr int32_t KEY_CODE_CANCEL = 11;
constexpr int32_t KEY_CODE_SUB = 12;
constexpr int32_t KEY_CODE_MOUSE_LEFT = 20;
constexpr int32_t KEY_CODE_MOUSE_RIGHT = 21;
constexpr int32_t KEY_CODE_MOUSE_MIDDLE = 22;

int32_t ClampScanCode(int32_t keyCode) {
  return std::clamp(SaturatingSubtract32(keyCode, KEY_CODE_KEYBOARD_BASE), 0, 255);
}

// Basic keys. The repeat options let a waiting input take the confirm or
// cancel button's repeat; while such a button is held, no direction (and,
// for confirm, no cancel repeat) answers.
int32_t ReadBasicKeys(const KeyInputForm& form, bool waiting) {
  const InputState& in = gInputState;
  const bool confirmRepeats = gSystem.confirmRepeatInKeyWait == 1;
  const bool cancelRepeats = gSystem.cancelRepeatInKeyWait == 1;
  bool open = true;  // no repeating button holds the directions back
  if (form.confirm) {
    const bool hit = waiting ? (in.confirmPressed || (confirmRepeats && in.confirmRepeat != 0)) : in.confirmHeld;
    if (confirmRepeats && in.confirmHeld) open = false;
    if (hit) return KEY_CODE_CONFIRM;
  }
  if (form.cancel) {
    const bool hit = waiting ? (in.cancelPressed || (cancelRepeats && in.cancelRepeat != 0 && open)) : in.cancelHeld;
    if (cancelRepeats && in.cancelHeld) open = false;
    if (hit) return KEY_CODE_CANCEL;
  }
  if (form.sub && (waiting ? in.subPressed : in.subHeld)) return KEY_CODE_SUB;

  // One direction: pressed now, or held while the four-way direction repeats.
  auto single = [&](uint8_t pressed, uint8_t held, int32_t direction) {
    if (waiting) return (pressed || (held && in.dir4Repeat != 0 && open)) ? direction : 0;
    return held ? direction : 0;
  };
  switch (form.subKind) {
    case 1: return waiting ? (open ? in.dir4Repeat : 0) : in.dir4Held;
    case 2: return waiting ? (open ? in.dir8Repeat : 0) : in.dir8Held;
    case 3: return single(in.upPressed, in.upHeld, 8);
    case 4: return single(in.downPressed, in.downHeld, 2);
    case 5: return single(in.leftPressed, in.leftHeld, 4);
    case 6: return single(in.rightPressed, in.rightHeld, 6);
    case 7: return waiting ? (open ? in.verticalRepeat : 0) : in.verticalHeld;
    case 8: return waiting ? (open ? in.horizontalRepeat : 0) : in.horizontalHeld;
    default: return 0;
  }
}

int32_t ReadMouse(const KeyInputForm& form, bool waiting) {
  const InputState& in = gInputState;
  switch (form.subKind) {
    case 0:
      if (form.confirm && (waiting ? in.mouseLeftPressed : in.mouseLeftDown)) return KEY_CODE_MOUSE_LEFT;
      if (form.cancel && (waiting ? in.mouseRightPressed : in.mouseRightDown)) return KEY_CODE_MOUSE_RIGHT;
      if (form.sub && (waiting ? in.mouseMiddlePressed : in.mouseMiddleDown)) return KEY_CODE_MOUSE_MIDDLE;
      return 0;
    case 1: return in.mouseX;
    case 2: return in.mouseY;
    case 3: return in.mouseWheel;
    default: return 0;
  }
}

// A stick's direction in tenths of a degree: right 0, down 900, left 1800,
// up 2700 (y grows downwards); 0 at rest.
int32_t StickAngle(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  const double turned = std::atan2(static_cast<double>(x), static_cast<double>(-y)) / -std::numbers::pi * 1800.0;
  return (2700 - static_cast<int32_t>(std::trunc(turned))) % 3600;
}

int32_t StickLength(int32_t x, int32_t y) {
  return static_cast<int32_t>(std::trunc(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y)));
}

int32_t ReadAnalog(int32_t subKind) {
  const InputState& in = gInputState;
  switch (subKind) {
    case 1: return in.padStickY;
    case 2: return in.padStickX;
    case 3: return StickAngle(in.padStickX, in.padStickY);
    case 4: return StickLength(in.padStickX, in.padStickY);
    case 5: return in.padStick2Y;
    case 6: return in.padStick2X;
    case 7: return StickAngle(in.padStick2X, in.padStick2Y);
    case 8: return StickLength(in.padStick2X, in.padStick2Y);
    case 9: return in.padTriggerLeft * 1000 / 255;
    case 10: return in.padTriggerRight * 1000 / 255;
    case 11: return in.padZ;
    default: return 0;
  }
}

// The hat: a direction as on a numeric keypad, or 0.
int32_t ReadHat(int32_t subKind) {
  const int32_t pov = gInputState.padPov;
  if (pov == -1) return 0;
  const bool up = pov <= 4500 || pov >= 31500;
  const bool right = pov >= 4500 && pov <= 13500;
  const bool down = pov >= 13500 && pov <= 22500;
  const bool left = pov >= 22500 && pov <= 31500;
  switch (subKind) {
    case 1:
      switch (gInputState.padPovFourWay) {
        case 0: return 8;
        case 9000: return 6;
        case 18000: return 2;
        case 27000: return 4;
        default: return 0;
      }
    case 2: {
      static constexpr int32_t EIGHT_WAY[8] = {8, 9, 6, 3, 2, 1, 4, 7};
      return pov >= 0 && pov < 36000 && pov % 4500 == 0 ? EIGHT_WAY[pov / 4500] : 0;
    }
    case 3: return up ? 8 : 0;
    case 4: return down ? 2 : 0;
    case 5: return left ? 4 : 0;
    case 6: return right ? 6 : 0;
    case 7: return down ? 2 : (up ? 8 : 0);
    case 8: return left ? 4 : (right ? 6 : 0);
    default: return 0;
  }
}

// A touch point in game pixels, or its id; -1 without such a point.
int32_t ReadTouch(int32_t subKind, int32_t index) {
  // A negative index is no point at all; the platform never sees it.
  if (index < 0 || index >= PlatformGetTouchCount()) return -1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t id = 0;
  if (PlatformGetTouchPoint(index, &x, &y, &id) != 0) return -1;
  const int32_t scale = std::max(gScreenScale, 1);
  switch (subKind) {
    case 1: return std::clamp(x / scale, 0, gScreenWidth / scale);
    case 2: return std::clamp(y / scale, 0, gScreenHeight / scale);
    case 3: return id == INT32_MIN ? INT32_MAX : std::abs(id);
    default: return -1;
  }
}

// Bits of the basic keys in the simulate-key and enable-keys lines, with
// the entries of the enable tables they stand for.
struct BasicKeyBit {
  int32_t bit;
  InputEnableIndex index;
  uint8_t ForcedInput::*forced;
};
constexpr BasicKeyBit BASIC_KEY_BITS[] = {
    {0x01, INPUT_ENABLE_CONFIRM, &ForcedInput::confirm}, {0x02, INPUT_ENABLE_CANCEL, &ForcedInput::cancel},
    {0x04, INPUT_ENABLE_SUB, &ForcedInput::sub},         {0x10, INPUT_ENABLE_DOWN, &ForcedInput::down},
    {0x20, INPUT_ENABLE_LEFT, &ForcedInput::left},       {0x40, INPUT_ENABLE_RIGHT, &ForcedInput::right},
    {0x80, INPUT_ENABLE_UP, &ForcedInput::up},
};

}  // namespace

bool Game_Interpreter::ExecuteKeyInput() {
  const Game_EventCommand& line = *currentCommand;
  const KeyInputForm form = ReadKeyInputForm(line.ints.Get(2));
  keyMask = 0;
  if (form.maskFollows && line.ints.size() >= 4) keyMask = GetNumber(line.ints.Get(3));
  if (!form.wait) {
    UpdateKeyInput();
    return true;
  }
  waitKey = true;
  // The key down now is remembered, so that it cannot answer the wait.
  if (form.device == KEY_DEVICE_KEYBOARD) GetPressedKeyCode(true, false, keyMemo, -1);
  if (form.device == KEY_DEVICE_PAD) GetPressedPadButton(true, false, padMemo, -1);
  return true;
}

void Game_Interpreter::UpdateKeyInput() {
  if (gLoadedThisFrame || gSystem.textInputActive == 1) return;
  const bool waiting = waitKey;
  // A waiting command is the line before the program counter.
  const Game_EventCommand* line = currentCommand;
  if (waiting) {
    const int32_t before = programCounter - 1;
    line =
        before >= 0 && static_cast<size_t>(before) < commands.size() ? &commands[static_cast<size_t>(before)] : nullptr;
  }
  if (line == nullptr) {
    waitKey = false;
    return;
  }
  const KeyInputForm form = ReadKeyInputForm(line->ints.Get(2));
  int32_t result = 0;
  switch (form.device) {
    case KEY_DEVICE_BASIC: result = ReadBasicKeys(form, waiting); break;
    case KEY_DEVICE_KEYBOARD: result = GetPressedKeyCode(false, waiting, keyMemo, keyMask); break;
    case KEY_DEVICE_PAD: result = GetPressedPadButton(false, waiting, padMemo, keyMask); break;
    case KEY_DEVICE_MOUSE: result = ReadMouse(form, waiting); break;
    case KEY_DEVICE_ANALOG: result = ReadAnalog(form.subKind); break;
    case KEY_DEVICE_HAT: result = ReadHat(form.subKind); break;
    case KEY_DEVICE_TOUCH: result = ReadTouch(form.subKind, GetNumber(line->ints.Get(3))); break;
    default: break;
  }
  if (!waiting) {
    SetNumber(line->ints.Get(1), result);
  } else if (result != 0) {
    SetNumber(line->ints.Get(1), result);
    waitKey = false;
  }
}

bool Game_Interpreter::ExecuteSimulateKey() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  ForcedInput& forced = gInputState.forcedInput;
  switch (KeyLineKindOf(packed)) {
    case 0:
      // Clear bits leave a key forced earlier in the frame.
      for (const BasicKeyBit& key : BASIC_KEY_BITS) {
        if ((packed & key.bit) != 0) forced.*key.forced = 1;
      }
      break;
    case 1: forced.keys[ClampScanCode(GetNumber(line.ints.Get(2)))] = 1; break;
    case 2:
      if (SimulatesMouseButton(packed, MOUSE_BIT_LEFT)) forced.mouseLeft = 1;
      if (SimulatesMouseButton(packed, MOUSE_BIT_RIGHT)) forced.mouseRight = 1;
      if (SimulatesMouseButton(packed, MOUSE_BIT_MIDDLE)) forced.mouseMiddle = 1;
      if (SimulatesMousePosition(packed)) {
        forced.mouseX = GetNumber(line.ints.Get(2));
        forced.mouseY = GetNumber(line.ints.Get(3));
      }
      if (SimulatesWheel(packed)) {
        forced.wheelSet = 1;
        forced.wheel = GetNumber(line.ints.Get(2));
      }
      break;
    default: break;
  }
  return true;
}

bool Game_Interpreter::ExecuteEnableKeys() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  InputState& in = gInputState;
  switch (KeyLineKindOf(packed)) {
    case 0: {
      // Mode 0: the keys count and move the hero; 1: they count for events
      // only; 2 and 3: they do not count at all.
      const int32_t mode = EnableKeysModeOf(packed);
      for (const BasicKeyBit& key : BASIC_KEY_BITS) {
        if ((packed & key.bit) == 0) continue;
        in.basicKeyEnabled[key.index] = (mode & 0x2) == 0 ? 1 : 0;
        in.heroKeyEnabled[key.index] = mode == 0 ? 1 : 0;
      }
      break;
    }
    case 1: {
      const uint8_t enable = DisablesDevice(packed) ? 0 : 1;
      switch (EnabledDeviceOf(packed)) {
        case 0:
          // -1 as stored (not as a value) stands for every key.
          if (line.ints.Get(2) == -1) {
            std::fill(std::begin(in.keyEnabled), std::end(in.keyEnabled), enable);
          } else {
            in.keyEnabled[ClampScanCode(GetNumber(line.ints.Get(2)))] = enable;
          }
          break;
        case 1: in.mouseEnabled = enable; break;
        case 2: in.padEnabled = enable; break;
        case 3:
          std::fill(std::begin(in.keyEnabled), std::end(in.keyEnabled), enable);
          in.mouseEnabled = enable;
          in.padEnabled = enable;
          break;
        default: break;
      }
      break;
    }
    default: break;
  }
  return true;
}
