#pragma once
// Keyboard, mouse, game pad and touch, as the game reads them.
//
// Keys are DirectInput scan codes (0..255: Escape 1, Enter 28, Space 57,
// F1 59, arrows 200/203/205/208 ...). Positions are drawing pixels (the back
// buffer's), whatever size the window has. Pad 1 is the first game pad.
#include <cstdint>

// A pad's full state as DirectInput gives it: axes -1000..1000 (negative is
// left and up), hats in hundredths of a degree clockwise from up (-1 centred),
// button bytes 0 or 1. An absent pad reads hats -1, axes and buttons 0.
struct PlatformJoypadState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int32_t rx = 0;
  int32_t ry = 0;
  int32_t rz = 0;
  int32_t sliders[2] = {};
  int32_t pov[4] = {-1, -1, -1, -1};
  uint8_t buttons[32] = {};
};

// Button bytes of PlatformXInputState, in XInput's order.
enum PlatformXInputButton {
  XINPUT_PAD_UP = 0,
  XINPUT_PAD_DOWN = 1,
  XINPUT_PAD_LEFT = 2,
  XINPUT_PAD_RIGHT = 3,
  XINPUT_PAD_START = 4,
  XINPUT_PAD_BACK = 5,
  XINPUT_PAD_LEFT_THUMB = 6,
  XINPUT_PAD_RIGHT_THUMB = 7,
  XINPUT_PAD_LEFT_SHOULDER = 8,
  XINPUT_PAD_RIGHT_SHOULDER = 9,
  XINPUT_PAD_A = 12,
  XINPUT_PAD_B = 13,
  XINPUT_PAD_X = 14,
  XINPUT_PAD_Y = 15,
};

// A game controller's state in the XInput layout: triggers 0..255, sticks
// -32768..32767 with up positive.
struct PlatformXInputState {
  uint8_t buttons[16] = {};
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  int16_t thumbLX = 0;
  int16_t thumbLY = 0;
  int16_t thumbRX = 0;
  int16_t thumbRY = 0;
};

// Mouse button bits of PlatformGetMouseButtons.
inline constexpr int32_t PLATFORM_MOUSE_LEFT = 1;
inline constexpr int32_t PLATFORM_MOUSE_RIGHT = 2;
inline constexpr int32_t PLATFORM_MOUSE_MIDDLE = 4;

// state[scan code] = 1 for every key down. Keys read up while the window has
// no focus.
void PlatformGetKeyboardState(uint8_t state[256]);

// The pointer in drawing pixels, also outside the window (negative above it).
void PlatformGetMousePosition(int32_t* x, int32_t* y);
// Moves the pointer to a drawing-pixel position inside the window.
void PlatformSetMousePosition(int32_t x, int32_t y);
int32_t PlatformGetMouseButtons();
// Wheel notches turned since the last call (away from the user positive);
// clear = 1 consumes them, 0 leaves them for the next call.
int32_t PlatformGetMouseWheel(int32_t clear);

// Button bits of the pad: button n (1..28) is bit n + 3; bits 0..3 unused.
// 0 without a pad.
uint32_t PlatformGetJoypadInput(int32_t pad);
// 0, or -1 when the pad is absent (the state then reads as absent).
int32_t PlatformGetJoypadState(int32_t pad, PlatformJoypadState* state);
// 0 for a game controller, -1 for any other pad or none.
int32_t PlatformGetXInputState(int32_t pad, PlatformXInputState* state);
// Analogue dead zone as a fraction of the axis (0.0..1.0): inside it an axis
// reads 0, outside it the rest is stretched to the full range.
void PlatformSetJoypadDeadZone(int32_t pad, double zone);

// Touch points in drawing pixels.
int32_t PlatformGetTouchCount();
// 0, or -1 when there is no such point.
int32_t PlatformGetTouchPoint(int32_t index, int32_t* x, int32_t* y, int32_t* id);
