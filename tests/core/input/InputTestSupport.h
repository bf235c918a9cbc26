/*
 * A fake InputDevices whose every reading comes from public fields that a test sets, plus an
 * InputTest fixture that hands those fields and an InputSettings to gInputState.Poll. A test fills
 * keyState, padInput, controller or the mouse fields, calls Poll, and then checks gInputState or
 * the queries that read it. The key namespace gives names to the scan codes the tests hold.
 */
#pragma once
// Devices a test sets by hand, and fresh input globals for each test.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "tests/support/RuntimeStateTest.h"

class FakeDevices : public InputDevices {
 public:
  bool active = true;
  // Indexed by scan code, where a nonzero byte means the key is held, so codes given to HoldKeys
  // must lie in 0 to 255.
  uint8_t keyState[256] = {};
  uint32_t padInput = 0;
  PlatformJoypadState pad;
  bool isController = false;
  PlatformXInputState controller;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  int32_t mouseButtons = 0;
  int32_t wheelNotches = 0;
  bool cursorShown = true;
  // Stays -1 until SetJoypadDeadZone is called, and deadZoneCalls counts those calls.
  double deadZone = -1.0;
  int deadZoneCalls = 0;

  // Replaces the held set instead of adding to it, so a key left out of the list counts as
  // released at the next Poll.
  void HoldKeys(std::initializer_list<int> scanCodes) {
    std::memset(keyState, 0, sizeof keyState);
    for (int code : scanCodes) keyState[code] = 1;
  }

  bool IsWindowActive() override { return active; }
  void ProcessMessages() override {}
  void SetJoypadDeadZone(double zone) override {
    deadZone = zone;
    ++deadZoneCalls;
  }
  uint32_t GetJoypadInput() override { return padInput; }
  void GetJoypadState(PlatformJoypadState& state) override { state = pad; }
  bool GetXInputState(PlatformXInputState& state) override {
    // Without a controller the out-parameter is reset to a default state, so fields from an
    // earlier controller state never reach a poll.
    state = isController ? controller : PlatformXInputState();
    return isController;
  }
  void GetKeyboardState(uint8_t keys[256]) override { std::memcpy(keys, keyState, 256); }
  void GetMousePosition(int32_t& x, int32_t& y) override {
    x = mouseX;
    y = mouseY;
  }
  int32_t GetMouseButtons() override { return mouseButtons; }
  // The count is cleared when it is read, so each notch is reported once and a second read gives
  // 0.
  int32_t GetMouseWheel() override {
    const int32_t notches = wheelNotches;
    wheelNotches = 0;
    return notches;
  }
  void ShowMouseCursor(bool shown) override { cursorShown = shown; }
  bool IsMouseCursorShown() override { return cursorShown; }
};

// Every test starts from the state the program starts with.
class InputTest : public RuntimeStateTest {
 protected:
  void Poll() { gInputState.Poll(devices, settings); }

  FakeDevices devices;
  InputSettings settings;
};

// Scan codes used by the tests.
namespace key {
constexpr int ESCAPE = 1;
constexpr int ENTER = 28;
constexpr int LEFT_SHIFT = 42;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int C = 46;
constexpr int SPACE = 57;
constexpr int F2 = 60;
constexpr int F8 = 66;
constexpr int F9 = 67;
constexpr int F12 = 88;
constexpr int UP = 200;
constexpr int LEFT = 203;
constexpr int RIGHT = 205;
constexpr int DOWN = 208;
constexpr int LEFT_WINDOWS = 219;
}  // namespace key
