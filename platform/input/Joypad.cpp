// Pad 1 as the game reads it: a game controller is laid out as Windows
// presents an XInput pad through DirectInput (left stick X/Y, both triggers on
// Z, right stick Rx/Ry, the d-pad as hat 0, A B X Y LB RB Back Start LS RS as
// buttons 1..10); any other joystick gives its raw axes, hats and buttons.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/PlatformInput.h"
#include "platform/input/PadButtons.h"
#include "platform/input/PadDevices.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Axes are reported from -AXIS_RANGE to AXIS_RANGE.
constexpr int32_t AXIS_RANGE = 1000;
// DirectInput-style value for a centred hat, also used for any bit combination PovFromHatBits does
// not list.
constexpr int32_t POV_CENTRED = -1;

// NONE means no reading: a pad other than 1, or no device could be opened.
enum class PadKind { NONE, CONTROLLER, JOYSTICK };

// One read of the pad's device, before any mapping.
struct PadReading {
  PadKind kind = PadKind::NONE;
  bool buttons[32] = {};  // controller: by SDL button; joystick: raw
  int32_t axes[6] = {};   // controller: by SDL axis; joystick: raw; -32768..32767
  uint8_t hats[4] = {};   // SDL hat bits (joystick only)
};

SDL_GameController* gController = nullptr;
// Set in both cases. With a controller it is the controller's own joystick, and only the
// controller is closed.
SDL_Joystick* gJoystick = nullptr;
// A fraction of the full deflection; PlatformSetJoypadDeadZone keeps it in 0..1.
double gDeadZone = 0.35;

// A controller's joystick belongs to it, so only the controller is closed; both pointers are
// cleared either way.
void ClosePad() {
  if (gController != nullptr) {
    SDL_GameControllerClose(gController);
  } else if (gJoystick != nullptr) {
    SDL_JoystickClose(gJoystick);
  }
  gController = nullptr;
  gJoystick = nullptr;
}

// Opens the first pad, again after it was unplugged and another came.
bool OpenFirstPad() {
  // gJoystick is set for controllers too, so one attached check reuses either kind of device.
  if (gJoystick != nullptr && SDL_JoystickGetAttached(gJoystick)) return true;
  ClosePad();
  // Only device index 0 is tried.
  if (!EnsurePadSubsystem() || SDL_NumJoysticks() < 1) return false;
  if (SDL_IsGameController(0)) {
    gController = SDL_GameControllerOpen(0);
    // If the controller does not open, gJoystick stays null and the call reports failure.
    if (gController != nullptr) gJoystick = SDL_GameControllerGetJoystick(gController);
  } else {
    gJoystick = SDL_JoystickOpen(0);
  }
  return gJoystick != nullptr;
}

// Bit n of pad.buttons presses SDL button n; each trigger is either full or released, and every
// stick stays centred at 0.
PadReading ReadScriptedPad(const ScriptedPad& pad) {
  PadReading reading;
  reading.kind = PadKind::CONTROLLER;
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    reading.buttons[button] = (pad.buttons >> button) & 1u;
  }
  reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = pad.leftTrigger ? 32767 : 0;
  reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = pad.rightTrigger ? 32767 : 0;
  return reading;
}

PadReading ReadPad(int32_t pad) {
  PadReading reading;
  if (pad != 1) return reading;
  const InputScript* script = GetInputScript();
  // A script that drives the pad takes the place of the hardware entirely.
  if (script != nullptr && script->usesPad) return ReadScriptedPad(GetScriptedPad());
  if (!OpenFirstPad()) return reading;
  if (gController != nullptr) {
    reading.kind = PadKind::CONTROLLER;
    // Both loops stop at the reading's array sizes as well as SDL's counts.
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX && button < 32; ++button) {
      reading.buttons[button] = SDL_GameControllerGetButton(gController, static_cast<SDL_GameControllerButton>(button));
    }
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX && axis < 6; ++axis) {
      reading.axes[axis] = SDL_GameControllerGetAxis(gController, static_cast<SDL_GameControllerAxis>(axis));
    }
    return reading;
  }
  reading.kind = PadKind::JOYSTICK;
  for (int button = 0; button < 32 && button < SDL_JoystickNumButtons(gJoystick); ++button) {
    reading.buttons[button] = SDL_JoystickGetButton(gJoystick, button);
  }
  for (int axis = 0; axis < 6 && axis < SDL_JoystickNumAxes(gJoystick); ++axis) {
    reading.axes[axis] = SDL_JoystickGetAxis(gJoystick, axis);
  }
  for (int hat = 0; hat < 4 && hat < SDL_JoystickNumHats(gJoystick); ++hat) {
    reading.hats[hat] = SDL_JoystickGetHat(gJoystick, hat);
  }
  return reading;
}

// -32768..32767 to -1000..1000, then the dead zone.
int32_t ScaleAxis(int32_t value) {
  // value * 1000 / 32767 truncates, so -32768 gives -1000. With the default zone of 350, a raw
  // 16384 scales to 500 and then (500 - 350) * 1000 / 650 = 230. Full deflection still reaches
  // 1000, because the range outside the zone is stretched back over 0..1000.
  int32_t scaled = std::clamp(value * AXIS_RANGE / 32767, -AXIS_RANGE, AXIS_RANGE);
  const int32_t zone = static_cast<int32_t>(gDeadZone * AXIS_RANGE);
  // A zone of the whole range reads every axis as 0, and it also avoids dividing by zero below.
  if (zone >= AXIS_RANGE) return 0;
  const int32_t magnitude = std::abs(scaled);
  if (magnitude <= zone) return 0;
  const int32_t stretched = (magnitude - zone) * AXIS_RANGE / (AXIS_RANGE - zone);
  return scaled < 0 ? -stretched : stretched;
}

// Hundredths of a degree clockwise from up. Combinations such as up with down pressed together are
// not listed, so they read as centred.
int32_t PovFromHatBits(uint8_t bits) {
  switch (bits) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return POV_CENTRED;
  }
}

PlatformJoypadState DirectInputState(const PadReading& reading) {
  PlatformJoypadState state;
  if (reading.kind == PadKind::CONTROLLER) {
    state.x = ScaleAxis(reading.axes[SDL_CONTROLLER_AXIS_LEFTX]);
    state.y = ScaleAxis(reading.axes[SDL_CONTROLLER_AXIS_LEFTY]);
    // Both triggers share Z: the left trigger alone reads positive, the right alone reads
    // negative, and equal pressure reads 0. The difference stays within -32767..32767.
    state.z = ScaleAxis(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] - reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
    state.rx = ScaleAxis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
    state.ry = ScaleAxis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
    uint8_t hat = SDL_HAT_CENTERED;
    if (reading.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP]) hat |= SDL_HAT_UP;
    if (reading.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN]) hat |= SDL_HAT_DOWN;
    if (reading.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT]) hat |= SDL_HAT_LEFT;
    if (reading.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]) hat |= SDL_HAT_RIGHT;
    state.pov[0] = PovFromHatBits(hat);
    for (size_t i = 0; i < std::size(PAD_BUTTON_ORDER); ++i) {
      // Output button i takes the SDL button named at PAD_BUTTON_ORDER[i].
      state.buttons[i] = reading.buttons[PAD_BUTTON_ORDER[i]];
    }
  } else if (reading.kind == PadKind::JOYSTICK) {
    // Pointers let raw axis n fill the nth DirectInput field, x through rz in order; a controller
    // never sets rz.
    int32_t* axes[6] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz};
    for (int axis = 0; axis < 6; ++axis) *axes[axis] = ScaleAxis(reading.axes[axis]);
    for (int hat = 0; hat < 4; ++hat) state.pov[hat] = PovFromHatBits(reading.hats[hat]);
    for (int button = 0; button < 32; ++button) state.buttons[button] = reading.buttons[button];
  }
  return state;
}

// The value is negated and then clamped, because negating -32768 does not fit 16 bits; it gives
// 32767.
int16_t InvertAxis(int32_t value) { return static_cast<int16_t>(std::clamp(-value, -32768, 32767)); }

}  // namespace

void PlatformSetJoypadDeadZone(int32_t pad, double zone) {
  if (pad != 1) return;
  gDeadZone = std::clamp(zone, 0.0, 1.0);
}

// The state is filled even when no pad answers, with the defaults of a reading of kind NONE, and
// -1 is returned then.
int32_t PlatformGetJoypadState(int32_t pad, PlatformJoypadState* state) {
  const PadReading reading = ReadPad(pad);
  *state = DirectInputState(reading);
  return reading.kind == PadKind::NONE ? -1 : 0;
}

uint32_t PlatformGetJoypadInput(int32_t pad) {
  const PlatformJoypadState state = DirectInputState(ReadPad(pad));
  uint32_t bits = 0;
  for (int button = 1; button <= 28; ++button) {
    // Button n, counted from 1, sets bit n + 3, so button 1 is bit 4 and button 28 is bit 31; bits
    // 0..3 are never set here.
    if (state.buttons[button - 1]) bits |= 1u << (button + 3);
  }
  return bits;
}

int32_t PlatformGetXInputState(int32_t pad, PlatformXInputState* state) {
  *state = PlatformXInputState();
  const PadReading reading = ReadPad(pad);
  if (reading.kind != PadKind::CONTROLLER) return -1;
  constexpr struct {
    PlatformXInputButton xinput;
    SDL_GameControllerButton sdl;
  } BUTTONS[] = {
      {XINPUT_PAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
      {XINPUT_PAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {XINPUT_PAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {XINPUT_PAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {XINPUT_PAD_START, SDL_CONTROLLER_BUTTON_START},
      {XINPUT_PAD_BACK, SDL_CONTROLLER_BUTTON_BACK},
      {XINPUT_PAD_LEFT_THUMB, SDL_CONTROLLER_BUTTON_LEFTSTICK},
      {XINPUT_PAD_RIGHT_THUMB, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
      {XINPUT_PAD_LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
      {XINPUT_PAD_RIGHT_SHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
      {XINPUT_PAD_A, SDL_CONTROLLER_BUTTON_A},
      {XINPUT_PAD_B, SDL_CONTROLLER_BUTTON_B},
      {XINPUT_PAD_X, SDL_CONTROLLER_BUTTON_X},
      {XINPUT_PAD_Y, SDL_CONTROLLER_BUTTON_Y},
  };
  for (const auto& button : BUTTONS) state->buttons[button.xinput] = reading.buttons[button.sdl];
  // Trigger values 0..32767 divided by 128 give 0..255.
  state->leftTrigger = static_cast<uint8_t>(std::clamp(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] / 128, 0, 255));
  state->rightTrigger = static_cast<uint8_t>(std::clamp(reading.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] / 128, 0, 255));
  state->thumbLX = static_cast<int16_t>(reading.axes[SDL_CONTROLLER_AXIS_LEFTX]);
  // Stick X passes through as read, while both Y axes are inverted.
  state->thumbLY = InvertAxis(reading.axes[SDL_CONTROLLER_AXIS_LEFTY]);
  state->thumbRX = static_cast<int16_t>(reading.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
  state->thumbRY = InvertAxis(reading.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
  return 0;
}
