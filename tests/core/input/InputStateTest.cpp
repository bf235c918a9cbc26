/*
 * Tests how a poll turns the InputTest fixture's simulated devices and settings into gInputState.
 * Covered are direction latches and repeats, buttons from fixed and configured keys, Reset, forced
 * input, enable flags, function keys, the pad's hat, stick and triggers, the mouse and the cursor.
 * Each test sets the devices, calls Poll and reads what that poll left. Tests with a table call
 * SetUp again per case, so state does not carry between cases. Directions follow the numeric
 * keypad: 8 up, 2 down, 4 left, 6 right, with diagonals between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "InputTestSupport.h"

namespace {

// One poll: the keys held and the directions expected, where 0 means none.
struct DirectionStep {
  std::initializer_list<int> keys;
  int dir8;
  int dir4;
  int vertical;
  int horizontal;
  int dir4Pressed;
};

// Up, then up with left, gives 7, with the 4-way direction on left, the key pressed last.
// Releasing left falls back to up without a new press, so dir4Pressed is 0. Up and down pressed
// together give 2, and left with right gives 6. From left, right and down, letting go of right
// gives 1, and then letting go of down leaves 4.
TEST_F(InputTest, DirectionLatchesFollowTheKeyPressedLast) {
  const DirectionStep steps[] = {
      {{key::UP}, 8, 8, 8, 0, 8},
      {{key::UP, key::LEFT}, 7, 4, 8, 4, 4},  // the newer key leads the 4-way direction
      {{key::UP}, 8, 8, 8, 0, 0},             // released: back to up by the fallback order
      {{}, 0, 0, 0, 0, 0},
      {{key::UP, key::DOWN}, 2, 2, 2, 0, 2},  // together: down is handled after up
      {{key::UP}, 8, 8, 8, 0, 0},
      {{key::LEFT, key::RIGHT}, 6, 6, 0, 6, 6},  // right wins over left
      {{key::LEFT, key::RIGHT, key::DOWN}, 3, 2, 2, 6, 2},
      {{key::LEFT, key::DOWN}, 1, 2, 2, 4, 0},  // right let go: left held takes the latch
      {{key::LEFT}, 4, 4, 0, 4, 0},             // down let go: fallback after down is up, left
  };
  int poll = 0;
  for (const DirectionStep& step : steps) {
    devices.HoldKeys(step.keys);
    Poll();
    ++poll;
    EXPECT_EQ(gInputState.dir8Held, step.dir8) << "poll " << poll;
    EXPECT_EQ(gInputState.dir4Held, step.dir4) << "poll " << poll;
    EXPECT_EQ(gInputState.verticalHeld, step.vertical) << "poll " << poll;
    EXPECT_EQ(gInputState.horizontalHeld, step.horizontal) << "poll " << poll;
    EXPECT_EQ(gInputState.dir4Pressed, step.dir4Pressed) << "poll " << poll;
  }
}

// Timing settings for one run of 30 polls with up and Z held, and the polls expected to show a
// repeat.
struct RepeatCase {
  int frameTicks;
  int delay;
  int interval;
  std::vector<int> directionPolls;  // polls with a direction repeat value (the press included)
  std::vector<int> buttonPolls;     // polls with the confirm repeat flag
};

// At 60 frames a second the direction repeats on its press, 16 polls later (17), then every 5. The
// button's count starts at 1, so its first repeat is poll 16. At frameTicks 2 the delay and
// interval become 8 and 2 polls, giving direction 1, 9, 11 and button 8, 10.
TEST_F(InputTest, HeldDirectionAndButtonRepeatAfterTheDelayThenEveryInterval) {
  const RepeatCase cases[] = {
      // 60 frames a second: delay 16, interval 5; the button's count starts at 1.
      {1, 16, 5, {1, 17, 22, 27}, {16, 21, 26}},
      // 30 frames a second: 8 and 2 polls.
      {2, 16, 5, {1, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
      // A delay of 1 repeats a button on the poll that pressed it.
      {1, 1, 5, {1, 2, 7, 12, 17, 22, 27}, {1, 6, 11, 16, 21, 26}},
  };
  for (const RepeatCase& c : cases) {
    // Runs the fixture set-up again so each case starts from fresh state.
    SetUp();
    settings.frameTicks = c.frameTicks;
    settings.keyRepeatDelay = c.delay;
    settings.keyRepeatInterval = c.interval;
    devices.HoldKeys({key::UP, key::Z});
    std::vector<int> directionPolls;
    std::vector<int> buttonPolls;
    for (int poll = 1; poll <= 30; ++poll) {
      Poll();
      if (gInputState.dir4Repeat != 0) {
        directionPolls.push_back(poll);
        // Held up repeats as 8 in every direction field.
        EXPECT_EQ(gInputState.dir4Repeat, 8);
        EXPECT_EQ(gInputState.dir8Repeat, 8);
        EXPECT_EQ(gInputState.verticalRepeat, 8);
      }
      if (gInputState.confirmRepeat != 0) buttonPolls.push_back(poll);
    }
    EXPECT_EQ(directionPolls, c.directionPolls) << "frame ticks " << c.frameTicks << ", delay " << c.delay;
    EXPECT_EQ(buttonPolls, c.buttonPolls) << "frame ticks " << c.frameTicks << ", delay " << c.delay;
  }
}

// Each case replaces the keys held before, so only one key is down per poll.
TEST_F(InputTest, DeviceButtonsComeFromFixedAndConfiguredKeys) {
  struct {
    std::initializer_list<int> keys;
    bool confirm, cancel, sub;
  } cases[] = {
      {{key::ENTER}, true, false, false},      {{key::SPACE}, true, false, false},  {{key::Z}, true, false, false},
      {{key::X}, false, true, false},          {{key::ESCAPE}, false, true, false}, {{key::C}, false, false, true},
      {{key::LEFT_SHIFT}, false, false, true},
  };
  for (const auto& c : cases) {
    devices.HoldKeys(c.keys);
    Poll();
    EXPECT_EQ(gInputState.confirmHeld, c.confirm) << "key " << *c.keys.begin();
    EXPECT_EQ(gInputState.cancelHeld, c.cancel) << "key " << *c.keys.begin();
    EXPECT_EQ(gInputState.subHeld, c.sub) << "key " << *c.keys.begin();
  }
  // Reassigned: X now confirms, Z cancels.
  SetKeyConfig(settings.keyConfig, 145, KEY_SLOT_CONFIRM, true);
  devices.HoldKeys({key::X});
  Poll();
  EXPECT_TRUE(gInputState.confirmHeld);
  EXPECT_FALSE(gInputState.cancelHeld);
  // A configured code outside the keyboard range (as a damaged save may hold) is no key.
  settings.keyConfig.keyboardCodes[KEY_SLOT_CONFIRM] = 100000;
  // X is still held, yet nothing confirms.
  Poll();
  EXPECT_FALSE(gInputState.confirmHeld);
}

// A key held across Reset shows as held on the next poll, but not as newly pressed or as a changed
// direction.
TEST_F(InputTest, APressHeldThroughAResetIsNotPressedAgain) {
  devices.HoldKeys({key::ENTER, key::UP});
  Poll();
  EXPECT_TRUE(gInputState.confirmPressed);
  EXPECT_EQ(gInputState.dir4Pressed, 8);
  gInputState.Reset();
  Poll();
  EXPECT_TRUE(gInputState.confirmHeld);
  EXPECT_FALSE(gInputState.confirmPressed);
  EXPECT_EQ(gInputState.dir4Pressed, 0);
  EXPECT_EQ(gInputState.dir8Changed, 0);
}

TEST_F(InputTest, AResetPutsBackItsFieldsAndKeepsHeldKeysMouseAndDevices) {
  // The check makes the byte fill of the record below well defined.
  static_assert(std::is_trivially_copyable_v<InputResetState>);
  devices.HoldKeys({key::ENTER, key::UP});
  Poll();
  InputState& in = gInputState;
  // Every reset field off its default, whatever fields the record holds.
  InputResetState scrambled;
  std::memset(static_cast<void*>(&scrambled), 0x5A, sizeof scrambled);
  // Only the InputResetState part of gInputState is overwritten. The fields set next lie outside
  // it and must survive Reset.
  static_cast<InputResetState&>(in) = scrambled;
  in.mouseX = 7;
  in.mouseY = 9;
  in.deviceMouseX = 14;
  in.mouseLeftHeld = 1;
  in.fourWayLatch[0] = 1;
  in.padTriggerRight = 200;
  in.padState.pov[0] = 9000;
  in.Reset();
  // Every reset field is back to its default-constructed value.
  EXPECT_TRUE(static_cast<const InputResetState&>(in) == InputResetState());
  EXPECT_EQ(in.mouseX, 7);
  EXPECT_EQ(in.mouseY, 9);
  EXPECT_EQ(in.deviceMouseX, 14);
  EXPECT_TRUE(in.mouseLeftHeld);
  EXPECT_TRUE(in.upHeld);
  EXPECT_TRUE(in.confirmHeld);
  EXPECT_TRUE(in.deviceKeys[key::ENTER]);
  EXPECT_TRUE(in.fourWayLatch[0]);
  EXPECT_EQ(in.padTriggerRight, 200);
  EXPECT_EQ(in.padState.pov[0], 9000);
}

// -1 stands for no hat direction in every pad hat field.
TEST(InputReset, DefaultsEnableEveryInputAndSimulateNothing) {
  const InputResetState reset;
  for (uint8_t enabled : reset.keyEnabled) EXPECT_EQ(enabled, 1);
  for (uint8_t enabled : reset.basicKeyEnabled) EXPECT_EQ(enabled, 1);
  for (uint8_t enabled : reset.heroKeyEnabled) EXPECT_EQ(enabled, 1);
  EXPECT_EQ(reset.mouseEnabled, 1);
  EXPECT_EQ(reset.padEnabled, 1);
  EXPECT_EQ(reset.povTrusted, 1);
  EXPECT_EQ(reset.padPov, -1);
  EXPECT_EQ(reset.padPovLastStraight, -1);
  EXPECT_EQ(reset.padPovFourWay, -1);
  for (uint8_t down : reset.keys) EXPECT_EQ(down, 0);
  EXPECT_TRUE(reset.forcedInput == ForcedInput());
  EXPECT_EQ(reset.forcedInput.mouseX, FORCED_INPUT_NONE);
  EXPECT_EQ(reset.forcedInput.wheel, FORCED_INPUT_NONE);
}

// With the window inactive, forced keys, buttons and directions still act for one poll. F2 sets
// its key entry, Enter ends text input and counts as Enter, confirm is pressed, and left gives
// dir8 4. The next poll has them all off, so forced input is spent by the poll that reads it.
TEST_F(InputTest, SimulatedInputsLastOnePollAlsoWhileInactive) {
  devices.active = false;
  gInputState.forcedInput.keys[key::F2] = 1;
  gInputState.forcedInput.keys[key::ENTER] = 1;
  gInputState.forcedInput.confirm = 1;
  gInputState.forcedInput.left = 1;
  Poll();
  EXPECT_TRUE(gInputState.keys[key::F2]);
  EXPECT_TRUE(gInputState.textInputEnd);
  EXPECT_TRUE(gInputState.enterHeld);
  EXPECT_TRUE(gInputState.confirmPressed);
  EXPECT_EQ(gInputState.dir8Held, 4);
  EXPECT_FALSE(gInputState.f2.held);  // function keys only count while active
  Poll();
  EXPECT_FALSE(gInputState.keys[key::F2]);
  EXPECT_FALSE(gInputState.textInputEnd);
  EXPECT_FALSE(gInputState.confirmHeld);
  EXPECT_EQ(gInputState.dir8Held, 0);
}

// keyEnabled hides a key from keys and from the buttons it drives, while deviceKeys keeps the raw
// state. basicKeyEnabled blocks up from the keyboard, yet the hat at 0 still gives up.
TEST_F(InputTest, EnableFlagsFilterKeysButNotTheHat) {
  gInputState.keyEnabled[key::ENTER] = 0;
  gInputState.basicKeyEnabled[INPUT_ENABLE_UP] = 0;
  devices.HoldKeys({key::ENTER, key::UP});
  Poll();
  EXPECT_FALSE(gInputState.keys[key::ENTER]);
  EXPECT_TRUE(gInputState.deviceKeys[key::ENTER]);
  EXPECT_FALSE(gInputState.confirmHeld);
  EXPECT_FALSE(gInputState.upHeld);
  devices.HoldKeys({});
  devices.pad.pov[0] = 0;
  Poll();
  EXPECT_TRUE(gInputState.upHeld);
}

// A function key held while the window goes inactive stops being held, and counts as a new press
// once the window is active again.
TEST_F(InputTest, FunctionKeyHeldThroughInactivityIsPressedAgain) {
  devices.HoldKeys({key::F8, key::F9, key::F12});
  Poll();
  EXPECT_TRUE(gInputState.f8.pressed);
  EXPECT_TRUE(gInputState.f9.pressed);
  EXPECT_TRUE(gInputState.f12.pressed);
  Poll();
  EXPECT_TRUE(gInputState.f8.held);
  EXPECT_FALSE(gInputState.f8.pressed);
  devices.active = false;
  Poll();
  EXPECT_FALSE(gInputState.f8.held);
  devices.active = true;
  Poll();
  EXPECT_TRUE(gInputState.f8.pressed);
}

// While inactive, keys stays off for the Windows key, yet its held and pressed flags are set.
TEST_F(InputTest, TheWindowsKeyIsReadFromTheDeviceTableWhateverTheFocus) {
  devices.active = false;
  devices.HoldKeys({key::LEFT_WINDOWS});
  Poll();
  EXPECT_FALSE(gInputState.keys[key::LEFT_WINDOWS]);
  EXPECT_TRUE(gInputState.windowsKeyHeld);
  EXPECT_TRUE(gInputState.windowsKeyPressed);
}

// Hat values polled in order, and the 4-way direction expected after the last.
struct PovCase {
  std::vector<int> povs;
  int fourWay;
};

// A diagonal after a straight direction turns to the other straight side: 4500 after 0 gives 9000,
// and after 9000 gives 0. Holding the diagonal keeps the turned direction, and a centred hat gives
// -1.
TEST_F(InputTest, DiagonalHatTurnsAwayFromTheLastStraightDirection) {
  const PovCase cases[] = {
      {{0, 4500}, 9000},       {{9000, 4500}, 0},
      {{18000, 13500}, 9000},  {{9000, 13500}, 18000},
      {{18000, 22500}, 27000}, {{27000, 22500}, 18000},
      {{0, 31500}, 27000},     {{27000, 31500}, 0},
      {{9000, 4500, 4500}, 0}, {{-1}, -1},
  };
  for (const PovCase& c : cases) {
    SetUp();
    for (int pov : c.povs) {
      devices.pad.pov[0] = pov;
      Poll();
    }
    EXPECT_EQ(gInputState.padPovFourWay, c.fourWay) << "last hat " << c.povs.back();
  }
}

// CheckPovCentred with the hat off centre stops trusting it, so 0 is not up. Once a poll sees -1,
// the next 0 counts as up, and povEnabled false turns the hat off again.
TEST_F(InputTest, HatCountsOnlyOnceSeenCentred) {
  devices.pad.pov[0] = 0;
  gInputState.CheckPovCentred(devices);
  EXPECT_FALSE(gInputState.povTrusted);
  Poll();
  EXPECT_FALSE(gInputState.upHeld);
  devices.pad.pov[0] = -1;
  Poll();
  devices.pad.pov[0] = 0;
  Poll();
  EXPECT_TRUE(gInputState.upHeld);
  settings.povEnabled = false;
  Poll();
  EXPECT_FALSE(gInputState.upHeld);
}

// Over two polls the dead zone of 0.15 is set once. A stick x of 60 holds right, while a y of -49
// does not hold up. As a controller with triggers at 10 and 9, the pad adds bit 14 and the fourth
// button, and button value 16 confirms. Without stick and controller, right goes off, the left
// trigger reads -1 and 16 alone stays. With padEnabled 0, buttons, stick and hat read empty.
TEST_F(InputTest, PadStickTriggersAndDeadZone) {
  devices.pad.x = 60;
  devices.pad.y = -49;
  devices.isController = true;
  devices.controller.leftTrigger = 10;
  devices.controller.rightTrigger = 9;
  devices.padInput = 16;  // button 1
  Poll();
  Poll();
  EXPECT_EQ(devices.deadZoneCalls, 1);
  EXPECT_DOUBLE_EQ(devices.deadZone, 0.15);
  EXPECT_TRUE(gInputState.rightHeld);
  EXPECT_FALSE(gInputState.upHeld);
  EXPECT_EQ(gInputState.padButtons, 16u | (1u << 14));
  EXPECT_TRUE(gInputState.confirmHeld);
  EXPECT_TRUE(gInputState.fourthHeld);
  EXPECT_EQ(gInputState.padTriggerLeft, 10);
  EXPECT_EQ(gInputState.padTriggerRight, 9);
  settings.stickEnabled = false;
  devices.isController = false;
  Poll();
  EXPECT_FALSE(gInputState.rightHeld);
  EXPECT_EQ(gInputState.padTriggerLeft, -1);
  EXPECT_EQ(gInputState.padButtons, 16u);
  gInputState.padEnabled = 0;
  Poll();
  EXPECT_EQ(gInputState.padButtons, 0u);
  EXPECT_EQ(gInputState.padStickX, 0);
  EXPECT_EQ(gInputState.padPov, -1);
}

// At scale 2, game pixels are half the device's. x 101 gives 50 by integer division, and y 700
// gives 350, clamped to 240, while deviceMouseY keeps 700. Moving to 141 gives 70, a move of 20.
TEST_F(InputTest, MousePositionIsClampedAndScaledToGamePixels) {
  settings.screenWidth = 640;
  settings.screenHeight = 480;
  settings.screenScale = 2;
  devices.mouseX = 101;
  devices.mouseY = 700;
  Poll();
  EXPECT_EQ(gInputState.mouseX, 50);
  EXPECT_EQ(gInputState.mouseY, 240);
  EXPECT_EQ(gInputState.deviceMouseY, 700);
  devices.mouseX = 141;
  Poll();
  EXPECT_EQ(gInputState.mouseMoveX, 20);
  EXPECT_EQ(gInputState.mouseMoveY, 0);
  // Inactive: the position stays, the movement and wheel are 0.
  devices.active = false;
  devices.mouseX = 300;
  devices.wheelNotches = 3;
  Poll();
  EXPECT_EQ(gInputState.mouseX, 70);
  EXPECT_EQ(gInputState.mouseMoveX, 0);
  EXPECT_EQ(gInputState.mouseWheel, 0);
  // A simulated position passes the same clamp and scale.
  gInputState.forcedInput.mouseX = -5;
  // From the kept 70 to 0 is a move of -70.
  Poll();
  EXPECT_EQ(gInputState.mouseX, 0);
  EXPECT_EQ(gInputState.mouseMoveX, -70);
}

// A left press begun at x -10 never sets mouseLeftDown. After a release, a press at x 10 starts
// both buttons, and dragging out to 9999 keeps left held until release.
TEST_F(InputTest, MousePressStartsOnlyInsideAndDragsOut) {
  devices.mouseX = -10;
  devices.mouseButtons = PLATFORM_MOUSE_LEFT;
  Poll();
  EXPECT_FALSE(gInputState.mouseLeftDown);
  devices.mouseButtons = 0;
  Poll();
  devices.mouseX = 10;
  devices.mouseButtons = PLATFORM_MOUSE_LEFT | PLATFORM_MOUSE_RIGHT;
  Poll();
  EXPECT_TRUE(gInputState.mouseLeftPressed);
  EXPECT_TRUE(gInputState.mouseRightPressed);
  devices.mouseX = 9999;
  Poll();
  EXPECT_TRUE(gInputState.mouseLeftHeld);
  EXPECT_FALSE(gInputState.mouseLeftPressed);
  devices.mouseButtons = 0;
  Poll();
  EXPECT_FALSE(gInputState.mouseLeftHeld);
}

// The same two notches read 0 on the first two polls and 2 from the third. A forced wheel of -4
// with wheelSet replaces the device's value.
TEST_F(InputTest, WheelTurnedAsTheWindowComesBackIsDiscarded) {
  const int expected[] = {0, 0, 2, 2};
  for (int notches : expected) {
    devices.wheelNotches = 2;
    Poll();
    EXPECT_EQ(gInputState.mouseWheel, notches);
  }
  gInputState.forcedInput.wheelSet = 1;
  gInputState.forcedInput.wheel = -4;
  Poll();
  EXPECT_EQ(gInputState.mouseWheel, -4);
}

// With the cursor hidden by settings, it stays hidden inside (y 10) and on the row y -1, and is
// shown at y -20.
TEST_F(InputTest, HiddenCursorShowsAboveTheDrawingArea) {
  settings.mouseCursorShown = false;
  devices.mouseY = 10;
  Poll();
  EXPECT_FALSE(devices.cursorShown);
  devices.mouseY = -1;  // the border row changes nothing
  Poll();
  EXPECT_FALSE(devices.cursorShown);
  devices.mouseY = -20;
  Poll();
  EXPECT_TRUE(devices.cursorShown);
}

}  // namespace
