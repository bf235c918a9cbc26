// The key-input, simulate-key and enable-keys commands run in-process on an
// input record set by the test: each device's answer with and without a
// wait, the key mask, and what the other two commands write. The answer
// tables run in a common event, prepared or not, and on a map page.
#include <functional>

#include "InterpreterTestSupport.h"
#include "core/Game_System.h"
#include "core/input/InputState.h"
#include "data/VariableIds.h"

namespace {

// Command codes of the three commands under test, as Line takes them; each case builds a one-line
// common event with one of them.
constexpr int32_t KEY_INPUT = 123;
constexpr int32_t SIMULATE_KEY = 125;
constexpr int32_t ENABLE_KEYS = 126;
// A bit of the packed operand; the waiting test ORs it into every case, and there an answer of 0
// stores nothing and the event keeps waiting.
constexpr int32_t WAIT = 0x80;
// The variable the key-input line stores into, named by the line's first integer; it is one past
// VARIABLE, which other tests use to hand in operands.
constexpr int32_t RESULT = VARIABLE + 1;
// Seeded into RESULT before each run; no case expects it, so reading it back means the command
// stored nothing.
constexpr int32_t UNTOUCHED = -77;

// Moves the device number into bits 8 and up of the packed operand, so Device(3) | 0x10 is 0x310;
// device 0 is the plain keys.
int32_t Device(int32_t device) { return device << 8; }

class KeyInputTest : public RuntimeStateTest {};

// One row of an answer table: the packed operand, how the input record is set, and what RESULT
// must hold afterwards.
struct KeyCase {
  const char* name;
  int32_t packed;
  // Writes into a freshly reset InputState just before the run, so only the fields a case sets are
  // held or pressed.
  std::function<void(InputState&)> input;
  int32_t expected;                 // the stored value; a waiting input with 0 goes on waiting
  std::vector<int32_t> extra = {};  // integers after the packed one
};

// Runs a line of the case against the input, the given way; the value stored
// (UNTOUCHED when none) and whether the event ended within two frames.
std::pair<int32_t, bool> RunKeyInput(const KeyCase& c, RunKind kind = RunKind::COMMON_EVENT) {
  // The line's integers: the result variable, the packed operand, then the case's extras, such as
  // a key code for a mask or a touch index.
  std::vector<int32_t> ints = {RESULT, c.packed};
  ints.insert(ints.end(), c.extra.begin(), c.extra.end());
  InterpreterWorld world({{Line(KEY_INPUT, ints)}});
  gVariables.SetNumber(RESULT, UNTOUCHED);
  // Reset here so that input set by an earlier case or run kind cannot carry over.
  gInputState = InputState();
  c.input(gInputState);
  // RunKindOf gives -1 when the event has not ended within the two frames allowed.
  const bool ended = RunKindOf(world, kind, 2) != -1;
  return {world.Number(RESULT), ended};
}

TEST_F(KeyInputTest, EveryDeviceWithAndWithoutAWait) {
  // The stored key codes are 100 plus the key index (keys[30] gives 130), so a mask of 148 lets
  // only keys[48] answer. Stick angles come out in tenths of a degree: a stick straight down gives
  // 900, up-left gives 2250. A stick at (300, 400) gives a length of 500.
  const KeyCase cases[] = {
      {"confirm held", 0x10, [](InputState& in) { in.confirmHeld = 1; }, 10},
      {"cancel before sub", 0x60, [](InputState& in) { in.cancelHeld = in.subHeld = 1; }, 11},
      {"sub", 0x40, [](InputState& in) { in.subHeld = 1; }, 12},
      {"nothing pressed stores 0", 0x71, [](InputState&) {}, 0},
      {"four-way held", 0x01, [](InputState& in) { in.dir4Held = 6; }, 6},
      {"eight-way held", 0x02, [](InputState& in) { in.dir8Held = 9; }, 9},
      {"up only", 0x03, [](InputState& in) { in.upHeld = 1; }, 8},
      {"left only, other keys held", 0x05, [](InputState& in) { in.upHeld = in.rightHeld = 1; }, 0},
      {"horizontal", 0x08, [](InputState& in) { in.horizontalHeld = 4; }, 4},
      {"keyboard A", Device(1), [](InputState& in) { in.keys[30] = 1; }, 130},
      {"keyboard mask B, A down", Device(1) | 0x1000, [](InputState& in) { in.keys[30] = 1; }, 0, {148}},
      {"keyboard mask B", Device(1) | 0x1000, [](InputState& in) { in.keys[48] = in.keys[30] = 1; }, 148, {148}},
      {"pad button 2", Device(2), [](InputState& in) { in.padButtons = 1u << 5; }, 302},
      {"mouse right", Device(3) | 0x30, [](InputState& in) { in.mouseRightDown = 1; }, 21},
      {"mouse right not accepted", Device(3) | 0x10, [](InputState& in) { in.mouseRightDown = 1; }, 0},
      {"mouse y", Device(3) | 2, [](InputState& in) { in.mouseY = 123; }, 123},
      {"wheel", Device(3) | 3, [](InputState& in) { in.mouseWheel = -2; }, -2},
      {"stick y", Device(4) | 1, [](InputState& in) { in.padStickY = -600; }, -600},
      {"stick angle down", Device(4) | 3, [](InputState& in) { in.padStickY = 1000; }, 900},
      {"stick angle up-left", Device(4) | 3, [](InputState& in) { in.padStickX = in.padStickY = -500; }, 2250},
      {"stick length", Device(4) | 4, [](InputState& in) { in.padStickX = 300, in.padStickY = 400; }, 500},
      {"right stick angle right", Device(4) | 7, [](InputState& in) { in.padStick2X = 700; }, 0},
      {"left trigger full", Device(4) | 9, [](InputState& in) { in.padTriggerLeft = 255; }, 1000},
      {"no triggers", Device(4) | 10, [](InputState& in) { in.padTriggerRight = -1; }, -3},
      {"hat four-way", Device(5) | 1, [](InputState& in) { in.padPov = 4500, in.padPovFourWay = 9000; }, 6},
      {"hat eight-way", Device(5) | 2, [](InputState& in) { in.padPov = 13500; }, 3},
      {"hat odd angle", Device(5) | 2, [](InputState& in) { in.padPov = 1000; }, 0},
      {"hat vertical", Device(5) | 7, [](InputState& in) { in.padPov = 31500; }, 8},
      {"hat centred", Device(5) | 3, [](InputState& in) { in.padPov = -1; }, 0},
      {"no touch point", Device(6) | 1, [](InputState&) {}, -1, {0}},
      {"negative touch index", Device(6) | 1, [](InputState&) {}, -1, {-5}},
  };
  // Every case runs in each run kind, so a kind that answers differently is caught case by case.
  for (const RunKind kind : RUN_KINDS) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + RunKindName(kind));
      const auto [stored, ended] = RunKeyInput(c, kind);
      EXPECT_EQ(stored, c.expected);
      // Without the wait bit, every form ends within the two frames, even when it stores 0.
      EXPECT_TRUE(ended);
    }
  }
}

TEST_F(KeyInputTest, WaitingFormsTakeFreshPressesOnly) {
  const KeyCase cases[] = {
      {"confirm pressed", WAIT | 0x10, [](InputState& in) { in.confirmHeld = in.confirmPressed = 1; }, 10},
      {"confirm only held", WAIT | 0x10, [](InputState& in) { in.confirmHeld = 1; }, 0},
      {"four-way repeat", WAIT | 0x01, [](InputState& in) { in.dir4Held = in.dir4Repeat = 2; }, 2},
      {"four-way held, not repeating", WAIT | 0x01, [](InputState& in) { in.dir4Held = 2; }, 0},
      {"down held while repeating", WAIT | 0x04, [](InputState& in) { in.downHeld = 1, in.dir4Repeat = 2; }, 2},
      {"mouse left pressed", WAIT | Device(3) | 0x10, [](InputState& in) { in.mouseLeftPressed = 1; }, 20},
      {"mouse left only held", WAIT | Device(3) | 0x10, [](InputState& in) { in.mouseLeftDown = 1; }, 0},
      {"hat", WAIT | Device(5) | 4, [](InputState& in) { in.padPov = 18000; }, 2},
      // -1 is not 0: a waiting touch input ends at once.
      {"touch", WAIT | Device(6) | 3, [](InputState&) {}, -1, {0}},
  };
  for (const RunKind kind : RUN_KINDS) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + RunKindName(kind));
      const auto [stored, ended] = RunKeyInput(c, kind);
      // A zero answer leaves RESULT at UNTOUCHED and the event still waiting. Any other answer, -1
      // for touch included, is stored and ends it.
      EXPECT_EQ(stored, c.expected == 0 ? UNTOUCHED : c.expected);
      EXPECT_EQ(ended, c.expected != 0);
    }
  }
}

TEST_F(KeyInputTest, RepeatOptionsAnswerOnPulsesAndHoldDirectionsBack) {
  // With this option set, a waiting confirm answers on its repeat pulses. Packed 0x11 asks for
  // both confirm and the four-way keys.
  gSystem.confirmRepeatInKeyWait = 1;
  const KeyCase repeat = {"confirm repeat", WAIT | 0x11,
                          [](InputState& in) { in.confirmHeld = 1, in.confirmRepeat = 1, in.dir4Repeat = 6; }, 10};
  // Confirm's 10 is stored even though a four-way repeat of 6 is also present.
  EXPECT_EQ(RunKeyInput(repeat).first, 10);
  const KeyCase heldBack = {"confirm held", WAIT | 0x11, [](InputState& in) { in.confirmHeld = 1, in.dir4Repeat = 6; },
                            0};
  // A held confirm without a pulse also holds back the four-way answer: nothing is stored and the
  // event still waits.
  EXPECT_EQ(RunKeyInput(heldBack), std::make_pair(UNTOUCHED, false));
  gSystem.confirmRepeatInKeyWait = 0;
  // With the option off, the held confirm no longer blocks, and the four-way repeat of 6 is taken.
  EXPECT_EQ(RunKeyInput(heldBack).first, 6);
}

TEST_F(KeyInputTest, AKeyHeldWhenTheWaitStartsNeverEndsIt) {
  InterpreterWorld world({{Line(KEY_INPUT, {RESULT, WAIT | Device(1)})}});
  gInputState = InputState();
  // Set in keys but not yet in previousKeys, which is how a key that went down on this poll looks.
  gInputState.keys[30] = 1;  // went down on this very poll
  world.interpreter.Setup(false);
  // Started by hand so that RunStarted counts frames from a wait that began with the key already
  // down.
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  EXPECT_EQ(world.RunStarted(1), -1);
  gInputState.previousKeys[30] = 1;  // every later poll: still held
  EXPECT_EQ(world.RunStarted(5), -1);
  // RESULT was never seeded, so 0 here means nothing was stored.
  EXPECT_EQ(world.Number(RESULT), 0);
  gInputState.keys[44] = 1;  // Z goes down
  // A fresh key ends the wait within two frames and stores 144, which is 100 plus 44.
  EXPECT_EQ(world.RunStarted(2), 2);
  EXPECT_EQ(world.Number(RESULT), 144);
}

TEST_F(KeyInputTest, SimulatedKeysAreForcedForTheNextPoll) {
  // The top bits of the first integer pick the form. With 1 << 28, a key code follows in the
  // second integer; with 2u << 28, the mouse form takes two more integers.
  InterpreterWorld world(
      {{Line(SIMULATE_KEY, {0x81}), Line(SIMULATE_KEY, {0x02}), Line(SIMULATE_KEY, {1 << 28, 99}),
        Line(SIMULATE_KEY, {1 << 28, 400}), Line(SIMULATE_KEY, {static_cast<int32_t>(2u << 28) | 0x1D, 40, 50})}});
  gInputState = InputState();
  EXPECT_EQ(world.Run(0, 2), 1);
  const ForcedInput& forced = gInputState.forcedInput;
  EXPECT_TRUE(forced.confirm && forced.up && forced.cancel);  // a clear bit leaves an earlier force
  EXPECT_FALSE(forced.sub || forced.down || forced.left || forced.right);
  EXPECT_TRUE(forced.keys[0]);    // 99 - 100 clamps to 0
  EXPECT_TRUE(forced.keys[255]);  // 400 - 100 clamps to 255
  EXPECT_TRUE(forced.mouseLeft && forced.mouseMiddle && !forced.mouseRight);
  EXPECT_EQ(forced.mouseX, 40);
  EXPECT_EQ(forced.mouseY, 50);
  EXPECT_TRUE(forced.wheelSet);
  EXPECT_EQ(forced.wheel, 40);
}

TEST_F(KeyInputTest, KeyCodesAtTheRangesEndsNameTheFirstOrTheLastKey) {
  // The code comes from normal variable 0, and as written where it is no
  // variable ID.
  const struct {
    const char* name;
    int32_t code;
    size_t key;
  } cases[] = {
      {"smallest", INT32_MIN, 0},  {"smallest but one", INT32_MIN + 1, 0},
      {"largest", INT32_MAX, 255}, {"first key", 100, 0},
      {"a key between", 130, 30},
  };
  for (const auto& c : cases) {
    for (const bool throughVariable : {false, true}) {
      // A literal at or above VAR_ID_REFERENCE_MIN would be read as a variable ID, so such codes
      // run only through the variable.
      if (!throughVariable && c.code >= VAR_ID_REFERENCE_MIN) continue;
      const int32_t operand = throughVariable ? VARIABLE : c.code;
      InterpreterWorld world(
          {{Line(SIMULATE_KEY, {1 << 28, operand}), Line(ENABLE_KEYS, {(1 << 28) | 0x100, operand})}});
      gVariables.SetNumber(VARIABLE, c.code);
      gInputState = InputState();
      EXPECT_EQ(world.Run(0, 2), 1) << c.name;
      // Lists the indices whose entry equals value. The checks want exactly one, e.g. {30} for
      // 130, {0} for INT32_MIN and {255} for INT32_MAX.
      const auto keys = [](const auto& table, uint8_t value) {
        std::vector<size_t> found;
        for (size_t key = 0; key < std::size(table); ++key) {
          if (table[key] == value) found.push_back(key);
        }
        return found;
      };
      EXPECT_EQ(keys(gInputState.forcedInput.keys, 1), std::vector<size_t>{c.key}) << c.name;
      EXPECT_EQ(keys(gInputState.keyEnabled, 0), std::vector<size_t>{c.key}) << c.name;
    }
  }
}

TEST_F(KeyInputTest, EnableTables) {
  InterpreterWorld world({{
      Line(ENABLE_KEYS, {0x101}),                  // confirm: events only
      Line(ENABLE_KEYS, {0x220}),                  // left: not at all
      Line(ENABLE_KEYS, {0x010}),                  // down: fully
      Line(ENABLE_KEYS, {(1 << 28) | 0x100, -1}),  // every key off
      Line(ENABLE_KEYS, {(1 << 28), 130}),         // then A on
      Line(ENABLE_KEYS, {(1 << 28) | 0x101}),      // mouse off
      Line(ENABLE_KEYS, {(1 << 28) | 0x100 | 2}),  // pad off
  }});
  gInputState = InputState();
  // Down starts off in both tables, so the 0x010 line is seen turning it on in each.
  gInputState.basicKeyEnabled[INPUT_ENABLE_DOWN] = gInputState.heroKeyEnabled[INPUT_ENABLE_DOWN] = 0;
  EXPECT_EQ(world.Run(0, 2), 1);
  const InputState& in = gInputState;
  EXPECT_TRUE(in.basicKeyEnabled[INPUT_ENABLE_CONFIRM]);
  EXPECT_FALSE(in.heroKeyEnabled[INPUT_ENABLE_CONFIRM]);
  EXPECT_FALSE(in.basicKeyEnabled[INPUT_ENABLE_LEFT]);
  EXPECT_FALSE(in.heroKeyEnabled[INPUT_ENABLE_LEFT]);
  EXPECT_TRUE(in.basicKeyEnabled[INPUT_ENABLE_DOWN]);
  EXPECT_TRUE(in.heroKeyEnabled[INPUT_ENABLE_DOWN]);
  // Cancel is named by no line and stays at its default.
  EXPECT_TRUE(in.basicKeyEnabled[INPUT_ENABLE_CANCEL]);
  // Every key went off first; only code 130, which is key 30, came back on, so keys 31 and 0 stay
  // off.
  EXPECT_TRUE(in.keyEnabled[30]);
  EXPECT_FALSE(in.keyEnabled[31]);
  EXPECT_FALSE(in.keyEnabled[0]);
  EXPECT_FALSE(in.mouseEnabled);
  EXPECT_FALSE(in.padEnabled);
}

}  // namespace
