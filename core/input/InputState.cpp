/*
 * Turns each poll of the keyboard, pad and mouse into the game's held, pressed and repeating
 * inputs. Poll reads the pad, keyboard, sticks and hat, merges the keys with the enable masks and
 * forced inputs, then either maps the devices live (recording the eight buttons into gInputReplay)
 * or takes the buttons from the replay, and last derives presses, direction latches, repeats and
 * function keys. Presses come from comparing with previous_, which each step updates after using
 * it, so Poll is meant to run once per frame; forced inputs are cleared at the end and so last one
 * poll.
 */
#include "core/input/InputState.h"

#include <algorithm>
#include <cstring>

#include "core/input/InputReplay.h"
#include "core/input/ScanCodes.h"
#include "platform/Saturating.h"

namespace {

// F2..F7, F9, F8, F10, F11, F12: the order of the record's function keys.
constexpr int FUNCTION_KEY_CODES[11] = {60, 61, 62, 63, 64, 65, 67, 66, 68, 87, 88};

// Whether a key went down on this poll; the previous poll's state then takes
// this poll's.
uint8_t TakePress(uint8_t held, uint8_t& previousHeld) {
  // Returns 1 only on a change from released to held; since it overwrites the stored state, a
  // previous_ slot fed twice in one poll loses the press.
  const bool pressed = held && !previousHeld;
  previousHeld = held;
  return pressed;
}

constexpr double PAD_DEAD_ZONE = 0.15;
// Up is negative Y: a stick at y = -50 or less reads as up, +50 or more as down.
constexpr int32_t STICK_THRESHOLD = 50;           // of -1000..1000
// An XInput trigger pulled to 10 or more sets pad bit 14 (left) or 15 (right) in padButtons, so
// key masks and the fourth button treat it as a button.
constexpr uint8_t TRIGGER_THRESHOLD = 10;         // of 0..255
constexpr uint32_t LEFT_TRIGGER_BIT = 1u << 14;   // pad button 11
constexpr uint32_t RIGHT_TRIGGER_BIT = 1u << 15;  // pad button 12

// Hat angles in hundredths of a degree, clockwise from up; -1 is centred.
constexpr int32_t POV_CENTRED = -1;
constexpr int32_t POV_UP = 0;
constexpr int32_t POV_UP_RIGHT = 4500;
constexpr int32_t POV_RIGHT = 9000;
constexpr int32_t POV_DOWN_RIGHT = 13500;
constexpr int32_t POV_DOWN = 18000;
constexpr int32_t POV_DOWN_LEFT = 22500;
constexpr int32_t POV_LEFT = 27000;
constexpr int32_t POV_UP_LEFT = 31500;
constexpr int32_t POV_FULL_TURN = 36000;

// Compared unsigned, so that a centred hat (-1) lies in no range.
bool PovInRange(int32_t pov, int32_t from, int32_t to) {
  // For example -1 becomes 4294967295, above every bound up to 36000.
  const uint32_t value = static_cast<uint32_t>(pov);
  return value >= static_cast<uint32_t>(from) && value <= static_cast<uint32_t>(to);
}

// A diagonal hat becomes the straight direction of its two that was not the
// last straight one, so that rolling the thumb across turns at once.
int32_t ResolveDiagonal(int32_t pov, int32_t lastStraight) {
  // Example: a hat at 4500 after up was the last straight direction gives right; after right, or
  // anything else, it gives up.
  switch (pov) {
    case POV_UP_RIGHT: return lastStraight == POV_UP ? POV_RIGHT : POV_UP;
    case POV_DOWN_RIGHT: return lastStraight == POV_DOWN ? POV_RIGHT : POV_DOWN;
    case POV_DOWN_LEFT: return lastStraight == POV_DOWN ? POV_LEFT : POV_DOWN;
    case POV_UP_LEFT: return lastStraight == POV_UP ? POV_LEFT : POV_UP;
    default: return -2;  // not a diagonal
  }
}

// Updates a two-entry latch (first, second) so that it holds the direction
// pressed last that is still held; second is handled after first.
void UpdateLatch(uint8_t latch[2], bool firstHeld, bool firstNew, bool secondHeld, bool secondNew) {
  // Example: up held, then down pressed gives {0,1}; releasing down while up is still held gives
  // {1,0}. When both are new on the same poll the second wins, because its branch runs last.
  if (firstNew) {
    latch[0] = 1;
    latch[1] = 0;
  } else if (!firstHeld) {
    latch[0] = 0;
    if (secondHeld) latch[1] = 1;
  }
  if (secondNew) {
    latch[1] = 1;
    latch[0] = 0;
  } else if (!secondHeld) {
    latch[1] = 0;
    if (firstHeld) latch[0] = 1;
  }
}

}  // namespace

InputState gInputState;

// Only the InputResetState base is assigned its defaults; members declared in InputState itself
// keep their values.
void InputState::Reset() { static_cast<InputResetState&>(*this) = InputResetState(); }

void InputState::ClearSimulated() { forcedInput = ForcedInput(); }

void InputState::CheckPovCentred() { CheckPovCentred(PlatformInputDevices()); }

// The hat stays trusted unless it is off centre at this check; ReadPad trusts it again once it
// reads centred, so a hat stuck off centre is ignored until then.
void InputState::CheckPovCentred(InputDevices& devices) {
  povTrusted = 1;
  devices.ProcessMessages();
  devices.GetJoypadState(padState);
  if (padState.pov[0] != POV_CENTRED) povTrusted = 0;
}

// The overload taking devices and settings does the work; this one supplies the platform devices
// and the current settings.
void InputState::Poll() { Poll(PlatformInputDevices(), CurrentInputSettings()); }

void InputState::Poll(InputDevices& devices, const InputSettings& settings) {
  // The error box that playback opens polls too; those polls read the
  // devices and leave the replay alone.
  const bool playing = gReplayPlaying && !InputReplay::IsReporting();
  // Once the replay has ended, playback polls return at once and every field keeps its last value.
  if (playing && gReplayEnded) return;

  // Cleared every poll; playback never sets ctrl, shift or escape, so they read as released then.
  upHeld = 0;
  downHeld = 0;
  leftHeld = 0;
  rightHeld = 0;
  ctrlHeld = 0;
  shiftHeld = 0;
  escapeHeld = 0;

  const bool active = devices.IsWindowActive();
  // The dead zone is sent once, on the first poll after deadZoneDue is set.
  if (previous_.deadZoneDue) {
    devices.SetJoypadDeadZone(PAD_DEAD_ZONE);
    previous_.deadZoneDue = false;
  }
  const bool readPad = active && padEnabled;
  const bool xinputPad = ReadPad(devices, readPad);

  // keys is filled only while the window is active, whereas deviceKeys is read whatever the focus,
  // so the Windows key is seen even when inactive.
  std::memcpy(previousKeys, keys, sizeof keys);
  std::memset(keys, 0, sizeof keys);
  devices.GetKeyboardState(deviceKeys);
  if (active) devices.GetKeyboardState(keys);

  ReadSticks(devices, readPad, xinputPad);
  ReadPov(readPad);

  // From here keys holds a device key only where keyEnabled allows it, plus every forced key; all
  // later key lookups read this merged array.
  for (int i = 0; i < 256; ++i) keys[i] = (keys[i] && keyEnabled[i]) || forcedInput.keys[i];
  // Only a forced Enter ends text input, not a real one.
  textInputEnd = forcedInput.keys[DIK_ENTER];

  dir8Held = 0;
  dir4Held = 0;
  if (playing) {
    PollPlayback(settings);
  } else {
    PollLive(devices, settings, active);
  }

  // The button and direction steps need this poll's held flags, and ClearSimulated must come last
  // because the steps above read forcedInput.
  UpdateButtons();
  UpdateDirections(settings);
  UpdateFunctionKeys(active);
  ClearSimulated();
}

bool InputState::ReadPad(InputDevices& devices, bool readPad) {
  // Buttons and the pad state are reset when the pad is not read, so no stale button or hat value
  // survives losing focus.
  padButtons = 0;
  if (!readPad) {
    padState = PlatformJoypadState();
    return false;
  }
  padButtons = devices.GetJoypadInput();
  devices.GetJoypadState(padState);
  const bool xinputPad = devices.GetXInputState(padXInput);
  if (xinputPad) {
    if (padXInput.leftTrigger >= TRIGGER_THRESHOLD) padButtons |= LEFT_TRIGGER_BIT;
    if (padXInput.rightTrigger >= TRIGGER_THRESHOLD) padButtons |= RIGHT_TRIGGER_BIT;
  }
  devices.GetJoypadState(padState);
  // A centred reading restores trust in a hat that CheckPovCentred found off centre.
  if (padState.pov[0] == POV_CENTRED) povTrusted = 1;
  return xinputPad;
}

void InputState::ReadSticks(InputDevices& devices, bool readPad, bool xinputPad) {
  if (!readPad) {
    padStickX = 0;
    padStickY = 0;
    padStick2X = 0;
    padStick2Y = 0;
    padZ = 0;
    // -1 means no trigger reading: the pad is not read or is not an XInput pad.
    padTriggerLeft = -1;
    padTriggerRight = -1;
    return;
  }
  devices.GetJoypadState(padState);
  padStickX = padState.x;
  padStickY = padState.y;
  padStick2X = padState.rx;
  padStick2Y = padState.ry;
  padZ = padState.z;
  padTriggerLeft = xinputPad ? padXInput.leftTrigger : -1;
  padTriggerRight = xinputPad ? padXInput.rightTrigger : -1;
}

void InputState::ReadPov(bool readPad) {
  if (!readPad) {
    padPov = POV_CENTRED;
    padPovLastStraight = POV_CENTRED;
    padPovFourWay = POV_CENTRED;
    return;
  }
  padPov = padState.pov[0];
  // A straight reading becomes both the remembered straight direction and the four-way result.
  if (padPov == POV_UP || padPov == POV_RIGHT || padPov == POV_DOWN || padPov == POV_LEFT) {
    padPovLastStraight = padPov;
    padPovFourWay = padPov;
    return;
  }
  // A diagonal leaves padPovLastStraight unchanged, so it keeps naming the straight direction the
  // thumb came from.
  const int32_t resolved = ResolveDiagonal(padPov, padPovLastStraight);
  if (resolved != -2) padPovFourWay = resolved;
}

void InputState::PollLive(InputDevices& devices, const InputSettings& settings, bool active) {
  const bool stick = settings.stickEnabled;
  const bool pov = povTrusted && settings.povEnabled;
  // A forced direction always counts; stick and keys count only while the window is active and
  // that direction is enabled; the hat counts while trusted and switched on.
  auto direction = [&](uint8_t simulated, int enable, bool stickPast, int arrowKey, int keypadKey,
                       bool povInRange) -> uint8_t {
    return simulated ||
           (active && basicKeyEnabled[enable] && ((stick && stickPast) || keys[arrowKey] || keys[keypadKey])) ||
           (pov && povInRange);
  };
  // The hat ranges overlap at the diagonals: 4500 reads as both up and right, and up wraps through
  // 31500..36000 and 0..4500.
  upHeld = direction(forcedInput.up, INPUT_ENABLE_UP, padStickY <= -STICK_THRESHOLD, DIK_UP, DIK_KEYPAD_8,
                     PovInRange(padPov, POV_UP, POV_UP_RIGHT) || PovInRange(padPov, POV_UP_LEFT, POV_FULL_TURN));
  downHeld = direction(forcedInput.down, INPUT_ENABLE_DOWN, padStickY >= STICK_THRESHOLD, DIK_DOWN, DIK_KEYPAD_2,
                       PovInRange(padPov, POV_DOWN_RIGHT, POV_DOWN_LEFT));
  leftHeld = direction(forcedInput.left, INPUT_ENABLE_LEFT, padStickX <= -STICK_THRESHOLD, DIK_LEFT, DIK_KEYPAD_4,
                       PovInRange(padPov, POV_DOWN_LEFT, POV_UP_LEFT));
  rightHeld = direction(forcedInput.right, INPUT_ENABLE_RIGHT, padStickX >= STICK_THRESHOLD, DIK_RIGHT, DIK_KEYPAD_6,
                        PovInRange(padPov, POV_UP_RIGHT, POV_DOWN_RIGHT));

  PollMouse(devices, settings, active);

  // ctrl and shift were already cleared at the top of Poll, so only capture and alt need clearing
  // when inactive.
  if (active) {
    ctrlHeld = keys[DIK_LEFT_CTRL] || keys[DIK_RIGHT_CTRL];
    shiftHeld = keys[DIK_LEFT_SHIFT] || keys[DIK_RIGHT_SHIFT];
    captureKeyHeld = keys[DIK_PRINT_SCREEN] || keys[DIK_SCROLL_LOCK] || keys[DIK_PAUSE];
    altHeld = keys[DIK_LEFT_ALT] || keys[DIK_RIGHT_ALT];
  } else {
    captureKeyHeld = 0;
    altHeld = 0;
  }
  enterHeld = keys[DIK_ENTER];
  windowsKeyHeld = deviceKeys[DIK_LEFT_WINDOWS] || deviceKeys[DIK_RIGHT_WINDOWS];
  ctrlPressed = TakePress(ctrlHeld, previous_.ctrl);
  shiftPressed = TakePress(shiftHeld, previous_.shift);
  captureKeyPressed = TakePress(captureKeyHeld, previous_.captureKey);
  enterPressed = TakePress(enterHeld, previous_.enter);
  windowsKeyPressed = TakePress(windowsKeyHeld, previous_.windowsKey);

  const KeyConfig& config = settings.keyConfig;
  // A forced confirm, cancel or sub counts even when basicKeyEnabled turns that button off.
  deviceConfirm =
      forcedInput.confirm || (basicKeyEnabled[INPUT_ENABLE_CONFIRM] &&
                              (ConfiguredPad(config, KEY_SLOT_CONFIRM) || ConfiguredKey(config, KEY_SLOT_CONFIRM) ||
                               keys[DIK_ENTER] || keys[DIK_SPACE] || keys[DIK_KEYPAD_ENTER]));
  deviceCancel =
      forcedInput.cancel || (basicKeyEnabled[INPUT_ENABLE_CANCEL] &&
                             (ConfiguredPad(config, KEY_SLOT_CANCEL) || ConfiguredKey(config, KEY_SLOT_CANCEL) ||
                              keys[DIK_KEYPAD_0] || keys[DIK_INSERT] || keys[DIK_ESCAPE] || keys[DIK_BACKSPACE]));
  deviceSub = forcedInput.sub ||
              (basicKeyEnabled[INPUT_ENABLE_SUB] && (ConfiguredPad(config, KEY_SLOT_SUB) || keys[DIK_LEFT_SHIFT] ||
                                                     keys[DIK_RIGHT_SHIFT] || ConfiguredKey(config, KEY_SLOT_SUB)));
  // The fourth button comes only from the left trigger bit, with no key, forced input or enable
  // check.
  deviceFourth = active && (padButtons & LEFT_TRIGGER_BIT);
  escapeHeld = keys[DIK_ESCAPE];
  escapePressed = TakePress(escapeHeld, previous_.escape);

  confirmHeld = deviceConfirm;
  cancelHeld = deviceCancel;
  subHeld = deviceSub;
  fourthHeld = deviceFourth;
  // Playback's error-box polls run this path too, but gReplayPlaying stays set, so nothing is
  // recorded then.
  if (!gReplayPlaying) {
    gInputReplay.Record(upHeld, downHeld, leftHeld, rightHeld, confirmHeld, cancelHeld, subHeld, fourthHeld);
  }
  // A two-poll history of window focus that PollMouse reads on later polls to discard wheel
  // notches.
  previous_.activeBeforeLastPoll = previous_.activeAtLastPoll;
  previous_.activeAtLastPoll = active;
}

void InputState::PollMouse(InputDevices& devices, const InputSettings& settings, bool active) {
  mouseLeftDown = 0;
  mouseRightDown = 0;
  mouseMiddleDown = 0;
  mouseLeftPressed = 0;
  mouseRightPressed = 0;
  mouseMiddlePressed = 0;
  const bool readMouse = active && mouseEnabled;
  bool haveX = false;
  bool haveY = false;
  if (readMouse) {
    devices.GetMousePosition(deviceMouseX, deviceMouseY);
    haveX = true;
    haveY = true;
  }
  // Forced coordinates override the device ones axis by axis; an axis with neither falls back to
  // the last mouseX or mouseY.
  if (forcedInput.mouseX != FORCED_INPUT_NONE) {
    deviceMouseX = forcedInput.mouseX;
    haveX = true;
  }
  if (forcedInput.mouseY != FORCED_INPUT_NONE) {
    deviceMouseY = forcedInput.mouseY;
    haveY = true;
  }
  if (!haveX) deviceMouseX = mouseX;
  if (!haveY) deviceMouseY = mouseY;
  // Bounds are inclusive: an x equal to screenWidth still counts as inside.
  const bool inside = deviceMouseX >= 0 && deviceMouseX <= settings.screenWidth && deviceMouseY >= 0 &&
                      deviceMouseY <= settings.screenHeight;

  // A press starts only inside the drawing area; a held button stays held
  // when the pointer leaves it.
  const int32_t buttons = readMouse ? devices.GetMouseButtons() : 0;
  // heldBefore is the last poll's state, so a press is the first down poll; a forced button counts
  // whatever the focus or pointer position.
  auto button = [&](uint8_t simulated, int32_t bit, uint8_t heldBefore, uint8_t& down, uint8_t& pressed) {
    down = simulated || (readMouse && (buttons & bit) && (inside || heldBefore));
    pressed = down && !heldBefore;
  };
  button(forcedInput.mouseLeft, PLATFORM_MOUSE_LEFT, mouseLeftHeld, mouseLeftDown, mouseLeftPressed);
  button(forcedInput.mouseRight, PLATFORM_MOUSE_RIGHT, mouseRightHeld, mouseRightDown, mouseRightPressed);
  button(forcedInput.mouseMiddle, PLATFORM_MOUSE_MIDDLE, mouseMiddleHeld, mouseMiddleDown, mouseMiddlePressed);
  mouseLeftHeld = mouseLeftDown;
  mouseRightHeld = mouseRightDown;
  mouseMiddleHeld = mouseMiddleDown;

  if (forcedInput.wheelSet) {
    mouseWheel = forcedInput.wheel;
  } else if (readMouse) {
    // Notches turned while the window was coming back belong to another program.
    const int32_t notches = devices.GetMouseWheel();
    // The focus history is updated only at the end of PollLive, so here it describes the two
    // previous polls; notches count only when both were active.
    mouseWheel = previous_.activeAtLastPoll && previous_.activeBeforeLastPoll ? notches : 0;
  } else {
    mouseWheel = 0;
  }

  // When the game hides the cursor it is still shown while the window is inactive; at y = -1 the
  // current state is kept.
  if (!settings.mouseCursorShown) {
    if (!devices.IsWindowActive()) {
      devices.ShowMouseCursor(true);
    } else {
      // Shown above the drawing area (over the title bar), hidden over it.
      if (deviceMouseY < -1 && !devices.IsMouseCursorShown()) devices.ShowMouseCursor(true);
      if (deviceMouseY >= 0 && devices.IsMouseCursorShown()) devices.ShowMouseCursor(false);
    }
  }

  // Clamped before scaling: with screenWidth 640 and scale 2, a device x of 700 becomes 640 and
  // then 320.
  const int32_t scale = settings.screenScale;
  if (haveX) {
    mouseX = std::clamp(deviceMouseX, 0, settings.screenWidth);
    if (scale >= 2) mouseX /= scale;
  }
  if (haveY) {
    mouseY = std::clamp(deviceMouseY, 0, settings.screenHeight);
    if (scale >= 2) mouseY /= scale;
  }
  // Differences are taken in 64 bits and saturated to int32; an axis that was not read moves by 0.
  mouseMoveX = SaturateToInt32(int64_t{mouseX} - previousMouseX);
  mouseMoveY = SaturateToInt32(int64_t{mouseY} - previousMouseY);
  previousMouseX = mouseX;
  previousMouseY = mouseY;
}

void InputState::PollPlayback(const InputSettings& settings) {
  // The devices steer playback (fast forward, stop): other key sets, and no
  // simulated or disabled inputs.
  const KeyConfig& config = settings.keyConfig;
  // These device buttons skip the enable masks and forced inputs; cancel also takes the Kanji key,
  // and confirm does not take keypad Enter.
  deviceConfirm = ConfiguredPad(config, KEY_SLOT_CONFIRM) || ConfiguredKey(config, KEY_SLOT_CONFIRM) ||
                  keys[DIK_ENTER] || keys[DIK_SPACE];
  deviceCancel = ConfiguredPad(config, KEY_SLOT_CANCEL) || ConfiguredKey(config, KEY_SLOT_CANCEL) ||
                 keys[DIK_KEYPAD_0] || keys[DIK_INSERT] || keys[DIK_KANJI] || keys[DIK_ESCAPE] || keys[DIK_BACKSPACE];
  deviceSub = ConfiguredPad(config, KEY_SLOT_SUB) || keys[DIK_LEFT_SHIFT] || keys[DIK_RIGHT_SHIFT] ||
              ConfiguredKey(config, KEY_SLOT_SUB);
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool confirm = false;
  bool cancel = false;
  bool sub = false;
  bool fourth = false;
  // PollMouse is not called on this path, so the mouse fields keep their last values.
  gInputReplay.Play(up, down, left, right, confirm, cancel, sub, fourth);
  upHeld = up;
  downHeld = down;
  leftHeld = left;
  rightHeld = right;
  confirmHeld = confirm;
  cancelHeld = cancel;
  subHeld = sub;
  fourthHeld = fourth;
}

bool InputState::ConfiguredKey(const KeyConfig& config, int32_t slot) const {
  // Example: a code of KEY_CODE_KEYBOARD_BASE + 28 reads keys[28].
  const int32_t code = config.keyboardCodes[slot];
  // Codes come from save files: anything outside the keyboard range is no key.
  if (code < KEY_CODE_KEYBOARD_BASE || code > KEY_CODE_KEYBOARD_LAST) return false;
  return keys[code - KEY_CODE_KEYBOARD_BASE] != 0;
}

bool InputState::ConfiguredPad(const KeyConfig& config, int32_t slot) const {
  // Any one bit of the slot's mask is enough; a mask of 0 never matches.
  return (padButtons & static_cast<uint32_t>(config.padMasks[slot])) != 0;
}

void InputState::UpdateButtons() {
  confirmPressed = TakePress(confirmHeld, previous_.confirm);
  cancelPressed = TakePress(cancelHeld, previous_.cancel);
  subPressed = TakePress(subHeld, previous_.sub);
  fourthPressed = TakePress(fourthHeld, previous_.fourth);
  // Counts consecutive held polls: 1 on the poll of the press, 0 once released.
  confirmHeldFrames = confirmHeld ? confirmHeldFrames + 1 : 0;
  cancelHeldFrames = cancelHeld ? cancelHeldFrames + 1 : 0;
}

void InputState::UpdateDirections(const InputSettings& settings) {
  // previous_ directions still hold the last poll's values here; they are overwritten at the end.
  const bool held[4] = {upHeld != 0, downHeld != 0, leftHeld != 0, rightHeld != 0};
  const bool previous[4] = {previous_.up != 0, previous_.down != 0, previous_.left != 0, previous_.right != 0};
  bool isNew[4];
  for (int d = 0; d < 4; ++d) isNew[d] = held[d] && !previous[d];
  enum { UP, DOWN, LEFT, RIGHT };

  UpdateLatch(verticalLatch, held[UP], isNew[UP], held[DOWN], isNew[DOWN]);
  UpdateLatch(horizontalLatch, held[LEFT], isNew[LEFT], held[RIGHT], isNew[RIGHT]);

  // Keypad digits: 7 8 9 top row, 4 and 6 the sides, 1 2 3 bottom. Example: up and right latched
  // give 9; with up and down both held, only the one the vertical latch holds counts.
  if (verticalLatch[0]) {
    dir8Held = horizontalLatch[0] ? 7 : horizontalLatch[1] ? 9 : 8;
  } else if (verticalLatch[1]) {
    dir8Held = horizontalLatch[0] ? 1 : horizontalLatch[1] ? 3 : 2;
  } else if (horizontalLatch[0]) {
    dir8Held = 4;
  } else if (horizontalLatch[1]) {
    dir8Held = 6;
  } else {
    dir8Held = 0;
  }
  const bool dir8Unchanged = dir8Held != 0 && dir8Held == previous_.dir8;
  // 0 on the poll a direction changes and on release, then 1, 2, ... while the same direction
  // stays.
  previous_.dir8UnchangedPolls = dir8Unchanged ? previous_.dir8UnchangedPolls + 1 : 0;

  // The 4-way latch holds the one direction pressed last; when it is
  // released the next held one takes over, in an order per direction.
  static constexpr int FALLBACK[4][3] = {{DOWN, LEFT, RIGHT}, {UP, LEFT, RIGHT}, {RIGHT, UP, DOWN}, {LEFT, UP, DOWN}};
  // Directions are visited up, down, left, right, so among several new on one poll the last in
  // that order keeps the latch. Example: right latched and released while up is held: its fallback
  // tries left, then up, so up takes over and dir4Held becomes 8.
  for (int d = 0; d < 4; ++d) {
    if (isNew[d]) {
      std::fill(std::begin(fourWayLatch), std::end(fourWayLatch), 0);
      fourWayLatch[d] = 1;
    } else if (!held[d]) {
      fourWayLatch[d] = 0;
      const bool anySet = std::any_of(std::begin(fourWayLatch), std::end(fourWayLatch), [](uint8_t e) { return e; });
      if (!anySet) {
        for (int next : FALLBACK[d]) {
          if (held[next]) {
            fourWayLatch[next] = 1;
            break;
          }
        }
      }
    }
  }
  static constexpr int32_t KEYPAD[4] = {8, 2, 4, 6};
  // At most one entry is set: a new press clears the others and the fallback runs only when none
  // is set.
  dir4Held = 0;
  for (int d = 0; d < 4; ++d) {
    if (fourWayLatch[d]) {
      dir4Held = KEYPAD[d];
      break;
    }
  }

  verticalHeld = verticalLatch[0] ? 8 : verticalLatch[1] ? 2 : 0;
  horizontalHeld = horizontalLatch[0] ? 4 : horizontalLatch[1] ? 6 : 0;

  upPressed = isNew[UP];
  downPressed = isNew[DOWN];
  leftPressed = isNew[LEFT];
  rightPressed = isNew[RIGHT];
  dir4Pressed = 0;
  for (int d = 0; d < 4; ++d) {
    if (isNew[d]) dir4Pressed = KEYPAD[d];  // the last pressed in this order wins
  }
  // Gives the new direction only on the poll it changes; a change to released gives 0.
  dir8Changed = dir8Held != previous_.dir8 ? dir8Held : 0;
  // A press counts for an axis only when it is also the direction that axis's latch holds.
  verticalPressed = (verticalHeld == 2 && downPressed) ? 2 : (verticalHeld == 8 && upPressed) ? 8 : 0;
  horizontalPressed = (horizontalHeld == 4 && leftPressed) ? 4 : (horizontalHeld == 6 && rightPressed) ? 6 : 0;
  // Repeat values start as the press-only ones; the repeat test below may replace them with the
  // held ones.
  dir4Repeat = dir4Pressed;
  dir8Repeat = dir8Changed;
  verticalRepeat = verticalPressed;
  horizontalRepeat = horizontalPressed;

  // Repeat counts are in polls: the delay and interval, given in 60ths of a
  // second, shrink with longer frames.
  const int32_t ticks = std::max(1, settings.frameTicks);
  const int32_t delay = std::max(1, settings.keyRepeatDelay / ticks);
  const int32_t interval = std::max(1, settings.keyRepeatInterval / ticks);
  auto repeats = [&](int32_t count) { return count == delay || (count > delay && (count - delay) % interval == 0); };
  confirmRepeat = repeats(confirmHeldFrames);
  cancelRepeat = repeats(cancelHeldFrames);
  // Direction repeats follow dir8UnchangedPolls, so every direction axis repeats once the
  // eight-way direction has stayed the same long enough.
  if (repeats(previous_.dir8UnchangedPolls)) {
    dir4Repeat = dir4Held;
    dir8Repeat = dir8Held;
    verticalRepeat = verticalHeld;
    horizontalRepeat = horizontalHeld;
  }

  // Stored last so the next poll's press and change tests compare against this one.
  previous_.dir8 = dir8Held;
  previous_.up = upHeld;
  previous_.down = downHeld;
  previous_.left = leftHeld;
  previous_.right = rightHeld;
}

void InputState::UpdateFunctionKeys(bool active) {
  // Entries pair index for index with FUNCTION_KEY_CODES, so F9 comes before F8 in both.
  KeyFlags* const functionKeys[11] = {&f2, &f3, &f4, &f5, &f6, &f7, &f9, &f8, &f10, &f11, &f12};
  for (int i = 0; i < 11; ++i) {
    // While inactive every key reads released and its stored state is cleared, so a key still held
    // when focus returns reports a press.
    const uint8_t held = active ? keys[FUNCTION_KEY_CODES[i]] : 0;
    functionKeys[i]->held = held;
    functionKeys[i]->pressed = TakePress(held, previous_.functionKeys[i]);
  }
}
