#pragma once
// The one record through which the game sees the keyboard, the first game pad
// and the mouse, polled once a frame.
//
// Vocabulary: "held" is down on this poll, "pressed" went down on this poll
// (was up on the previous one), "repeat" is set on the polls on which a held
// input repeats. Directions use the numeric keypad's layout: 8 up, 2 down,
// 4 left, 6 right, 7/9/1/3 the diagonals, 0 none. Keys are DirectInput scan
// codes (0..255). Bytes are 0 or 1.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/input/KeyConfig.h"
#include "platform/PlatformInput.h"

// Index of the 7-entry enable tables.
enum InputEnableIndex {
  INPUT_ENABLE_CONFIRM = 0,
  INPUT_ENABLE_CANCEL,
  INPUT_ENABLE_SUB,
  INPUT_ENABLE_UP,
  INPUT_ENABLE_DOWN,
  INPUT_ENABLE_LEFT,
  INPUT_ENABLE_RIGHT,
  INPUT_ENABLE_COUNT
};

inline constexpr int32_t FORCED_INPUT_NONE = -1000;  // no simulated mouse position or wheel

// Inputs that event commands simulate; each counts for the next poll only.
struct ForcedInput {
  uint8_t confirm = 0;
  uint8_t cancel = 0;
  uint8_t sub = 0;
  uint8_t up = 0;
  uint8_t down = 0;
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t keys[256] = {};
  uint8_t mouseLeft = 0;
  uint8_t mouseMiddle = 0;
  uint8_t mouseRight = 0;
  uint8_t wheelSet = 0;
  int32_t mouseX = FORCED_INPUT_NONE;
  int32_t mouseY = FORCED_INPUT_NONE;
  int32_t wheel = FORCED_INPUT_NONE;

  bool operator==(const ForcedInput&) const = default;
};

struct KeyFlags {
  uint8_t held = 0;
  uint8_t pressed = 0;
};

// What a poll reads from the game's settings (gSystem) and the screen.
struct InputSettings {
  int32_t keyRepeatDelay = 16;    // 60-per-second frames before a held input repeats
  int32_t keyRepeatInterval = 5;  // frames between repeats
  KeyConfig keyConfig;
  bool mouseCursorShown = true;  // false: the poll hides the cursor over the drawing
  bool povEnabled = true;        // the pad's hat gives directions
  bool stickEnabled = true;      // the pad's stick gives directions
  int32_t frameTicks = 1;        // 1/60 s ticks per game frame
  int32_t screenWidth = 640;     // drawing size
  int32_t screenHeight = 480;
  int32_t screenScale = 1;  // drawing pixels per game pixel
};

// The live settings: gSystem's input fields and the screen globals.
InputSettings CurrentInputSettings();

// The devices as one poll reads them: the platform's, or a test's own.
class InputDevices {
 public:
  virtual ~InputDevices() = default;
  virtual bool IsWindowActive() = 0;
  virtual void ProcessMessages() = 0;
  virtual void SetJoypadDeadZone(double zone) = 0;
  virtual uint32_t GetJoypadInput() = 0;
  virtual void GetJoypadState(PlatformJoypadState& state) = 0;
  virtual bool GetXInputState(PlatformXInputState& state) = 0;
  virtual void GetKeyboardState(uint8_t keys[256]) = 0;
  virtual void GetMousePosition(int32_t& x, int32_t& y) = 0;
  virtual int32_t GetMouseButtons() = 0;
  virtual int32_t GetMouseWheel() = 0;  // consumes the notches
  virtual void ShowMouseCursor(bool shown) = 0;
  virtual bool IsMouseCursorShown() = 0;
};

// Pad 1 and the window through the platform.
InputDevices& PlatformInputDevices();

// An enable table with every entry on.
template <size_t N>
constexpr std::array<uint8_t, N> AllEnabled() {
  std::array<uint8_t, N> table{};
  table.fill(1);
  return table;
}

// The fields a reset puts back, each at its default here: a field added to
// this record is reset with the others, one added to InputState survives.
struct InputResetState {
  // The direction of each axis that was pressed last and is still held.
  uint8_t verticalLatch[2] = {};    // up, down
  uint8_t horizontalLatch[2] = {};  // left, right

  int32_t mouseWheel = 0;
  int32_t mouseMoveX = 0;  // game pixels since the previous poll
  int32_t mouseMoveY = 0;
  int32_t previousMouseX = 0;  // game pixels of the previous poll
  int32_t previousMouseY = 0;

  uint8_t captureKeyHeld = 0;  // Print Screen, Scroll Lock or Pause
  uint8_t captureKeyPressed = 0;
  uint8_t escapeHeld = 0;
  uint8_t escapePressed = 0;

  uint8_t keys[256] = {};          // down and enabled, or simulated
  uint8_t previousKeys[256] = {};  // keys of the previous poll

  int32_t confirmRepeat = 0;
  int32_t cancelRepeat = 0;
  int32_t confirmHeldFrames = 0;  // polls in a row held, 1 on the first
  int32_t cancelHeldFrames = 0;

  uint32_t padButtons = 0;  // button n is bit n + 3; triggers add buttons 11, 12

  ForcedInput forcedInput;

  std::array<uint8_t, 256> keyEnabled = AllEnabled<256>();
  // Per game button and direction: the device input counts; the player
  // character reacts.
  std::array<uint8_t, INPUT_ENABLE_COUNT> basicKeyEnabled = AllEnabled<INPUT_ENABLE_COUNT>();
  std::array<uint8_t, INPUT_ENABLE_COUNT> heroKeyEnabled = AllEnabled<INPUT_ENABLE_COUNT>();
  uint8_t mouseEnabled = 1;
  uint8_t padEnabled = 1;

  uint8_t povTrusted = 1;           // the hat has been seen centred
  int32_t padPov = -1;              // hat 0, -1 centred or no pad
  int32_t padPovLastStraight = -1;  // 0, 9000, 18000 or 27000
  int32_t padPovFourWay = -1;       // the hat as one straight direction
  int32_t padStickX = 0;            // -1000..1000, negative left and up
  int32_t padStickY = 0;
  int32_t padStick2X = 0;
  int32_t padStick2Y = 0;
  int32_t padTriggerLeft = 0;  // 0..255, -1 without a game controller
  int32_t padZ = 0;

  bool operator==(const InputResetState&) const = default;
};

// The reset fields are InputResetState's; the ones here survive a reset.
class InputState : public InputResetState {
 public:
  // Mouse buttons at the end of the last poll.
  uint8_t mouseLeftHeld = 0;
  uint8_t mouseRightHeld = 0;
  uint8_t mouseMiddleHeld = 0;

  uint8_t upHeld = 0;
  uint8_t downHeld = 0;
  uint8_t leftHeld = 0;
  uint8_t rightHeld = 0;
  uint8_t ctrlHeld = 0;   // either Ctrl
  uint8_t shiftHeld = 0;  // either Shift
  uint8_t ctrlPressed = 0;
  uint8_t shiftPressed = 0;
  uint8_t altHeld = 0;
  uint8_t upPressed = 0;
  uint8_t downPressed = 0;
  uint8_t leftPressed = 0;
  uint8_t rightPressed = 0;

  // The one direction of the four that was pressed last and is still held.
  uint8_t fourWayLatch[4] = {};  // up, down, left, right: at most one set

  // Mouse buttons during this poll.
  uint8_t mouseLeftDown = 0;
  uint8_t mouseRightDown = 0;
  uint8_t mouseMiddleDown = 0;
  uint8_t mouseLeftPressed = 0;
  uint8_t mouseRightPressed = 0;
  uint8_t mouseMiddlePressed = 0;
  int32_t mouseX = 0;  // game pixels
  int32_t mouseY = 0;

  int32_t dir8Held = 0;
  int32_t dir4Held = 0;  // from the 4-way latch
  int32_t dir4Pressed = 0;
  int32_t dir4Repeat = 0;
  int32_t dir8Changed = 0;  // dir8Held when it differs from the previous poll's
  int32_t dir8Repeat = 0;
  int32_t verticalHeld = 0;  // 8 or 2 from the vertical latch
  int32_t verticalPressed = 0;
  int32_t verticalRepeat = 0;
  int32_t horizontalHeld = 0;  // 4 or 6
  int32_t horizontalPressed = 0;
  int32_t horizontalRepeat = 0;

  // The game buttons as the devices give them this poll.
  uint8_t deviceConfirm = 0;
  uint8_t deviceCancel = 0;
  uint8_t deviceSub = 0;
  uint8_t deviceFourth = 0;
  // The game buttons in effect: the devices', or the replay's during playback.
  uint8_t confirmHeld = 0;
  uint8_t cancelHeld = 0;
  uint8_t subHeld = 0;
  uint8_t fourthHeld = 0;
  uint8_t confirmPressed = 0;
  uint8_t cancelPressed = 0;
  uint8_t subPressed = 0;
  uint8_t fourthPressed = 0;

  KeyFlags f2, f3, f4, f5, f6, f7, f9, f8, f10, f11, f12;

  int32_t deviceMouseX = 0;  // drawing pixels as read or simulated this poll
  int32_t deviceMouseY = 0;

  uint8_t deviceKeys[256] = {};  // down, whatever focus and enable flags say

  uint8_t enterHeld = 0;
  uint8_t enterPressed = 0;
  uint8_t windowsKeyHeld = 0;
  uint8_t windowsKeyPressed = 0;

  PlatformJoypadState padState;
  PlatformXInputState padXInput;

  uint8_t textInputEnd = 0;  // the simulated Enter of this poll

  int32_t padTriggerRight = 0;

  // Puts every field of InputResetState back to its default; the fields above
  // and the poll's memory of the previous poll survive.
  void Reset();
  void ClearSimulated();
  // Trusts the hat only when it reads centred now.
  void CheckPovCentred();
  void CheckPovCentred(InputDevices& devices);
  // One poll of the devices, the simulated inputs and the replay.
  void Poll();
  void Poll(InputDevices& devices, const InputSettings& settings);

 private:
  // Returns whether the pad is a game controller (has triggers).
  bool ReadPad(InputDevices& devices, bool readPad);
  void ReadSticks(InputDevices& devices, bool readPad, bool xinputPad);
  void ReadPov(bool readPad);
  void PollLive(InputDevices& devices, const InputSettings& settings, bool active);
  void PollMouse(InputDevices& devices, const InputSettings& settings, bool active);
  void PollPlayback(const InputSettings& settings);
  bool ConfiguredKey(const KeyConfig& config, int32_t slot) const;
  bool ConfiguredPad(const KeyConfig& config, int32_t slot) const;
  void UpdateButtons();
  void UpdateDirections(const InputSettings& settings);
  void UpdateFunctionKeys(bool active);

  // What the poll remembers of the previous poll; Reset keeps it.
  struct PreviousPoll {
    uint8_t escape = 0;
    uint8_t confirm = 0;
    uint8_t cancel = 0;
    uint8_t sub = 0;
    uint8_t fourth = 0;
    uint8_t ctrl = 0;
    uint8_t shift = 0;
    uint8_t captureKey = 0;
    uint8_t enter = 0;
    uint8_t windowsKey = 0;
    uint8_t functionKeys[11] = {};
    uint8_t up = 0;
    uint8_t down = 0;
    uint8_t left = 0;
    uint8_t right = 0;
    int32_t dir8 = 0;
    int32_t dir8UnchangedPolls = 0;
    bool activeAtLastPoll = false;
    bool activeBeforeLastPoll = false;
    bool deadZoneDue = true;
  };
  PreviousPoll previous_;
};

extern InputState gInputState;

// Lets the error box read the player's answer from gInputState (start-up
// installs it).
void InstallErrorBoxInput();
