// Choices in the real program, answered by scripted keys: each choice's
// answer is caught by its case labels into a self variable and reported
// once all have been answered.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"
#include "tools/fixture/FixtureFolder.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t PARALLEL = 3;
constexpr int32_t NO_ANSWER = -1;
constexpr int32_t FIRST_SLOT = 10;  // self variables 5 to 9 hold texts
// Answers a case list can catch: the lines, the cancel values, the special endings.
const std::vector<int32_t> ANSWERS = {0, 2, 3, 4, 5, 6, 100, 101, 102};

// A choice: count texts, the cancel value and the option bits packed as the
// command holds them.
Game_EventCommand Choice(std::vector<std::string> texts, int32_t cancelValue, int32_t options = 0) {
  const int32_t packed = static_cast<int32_t>(texts.size()) | cancelValue << 4 | options << 8;
  return Line(102, {packed}, 0, std::move(texts));
}

// The choice's case labels, each storing its value into self variable slot.
Commands CatchAnswer(int32_t slot) {
  Commands cases;
  for (const int32_t answer : ANSWERS) {
    cases.push_back(Line(402, {answer}, 0));
    cases.push_back(SetLiteral(CSELF + slot, answer, 1));
  }
  cases.push_back(BranchEnd(0));
  return cases;
}

struct ChoiceStep {
  Game_EventCommand choice;
  bool withMessage = false;
};

// Runs the choices one after the other with the scripted input and returns
// the answers in order.
std::vector<int32_t> RunChoices(const std::string& name, const std::vector<ChoiceStep>& steps,
                                const std::string& script, int frames, std::vector<Game_CommonEvent> more = {}) {
  Commands lines;
  for (size_t i = 0; i < steps.size(); ++i) {
    const int32_t slot = FIRST_SLOT + static_cast<int32_t>(i);
    lines.push_back(SetLiteral(CSELF + slot, NO_ANSWER));
    if (steps[i].withMessage) lines.push_back(Line(101, {}, 0, {"Which one?"}));
    lines.push_back(steps[i].choice);
    Append(lines, CatchAnswer(slot));
  }
  for (size_t i = 0; i < steps.size(); ++i) Append(lines, Print(CSELF + FIRST_SLOT + static_cast<int32_t>(i)));
  lines.push_back(Quit());
  std::vector<Game_CommonEvent> events = {MakeCommonEvent("choices", AUTORUN, lines)};
  for (Game_CommonEvent& event : more) events.push_back(std::move(event));
  const std::string folder = WriteGame(name, events);
  const GameRun run = RunScripted(folder, frames, script);
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  return LoggedEvents(run.errorLog);
}

const std::vector<std::string> THREE = {"Red", "Green", "Blue"};

TEST(ChoiceRun, KeysChooseWrapAndSkipEmptyLines) {
  // Each choice opens within a few frames of the previous answer and takes
  // keys after its four frames of delay; the answers come 20 frames apart.
  const std::vector<ChoiceStep> steps = {
      {Choice(THREE, 1)},                  // Down, Down, Enter: the third line
      {Choice(THREE, 1)},                  // Up from the first line wraps to the last
      {Choice(THREE, 1)},                  // four Downs wrap round to the second line
      {Choice({"Red", "", "Blue"}, 1)},    // Down skips the empty line
      {Choice({"", "Green", "Blue"}, 1)},  // the cursor opens past an empty first line
      {Choice(THREE, 1), /*withMessage=*/true},
  };
  const std::string script =
      "10 Down\n12 Down\n14 Return\n"
      "34 Up\n36 Return\n"
      "54 Down\n56 Down\n58 Down\n60 Down\n62 Return\n"
      "82 Down\n84 Return\n"
      "104 Return\n"
      "134 Down\n136 Return\n";
  EXPECT_EQ(RunChoices("choice_keys", steps, script, 220), (std::vector<int32_t>{4, 4, 3, 4, 3, 3}));
}

TEST(ChoiceRun, CancelLeftRightAndCloseRequestDeliverTheirValues) {
  // A parallel event asks the choice to close at frame 150 and at frame 180.
  const Game_CommonEvent closer =
      MakeCommonEvent("closer", PARALLEL, {Wait(150), Line(104), Wait(30), Line(104), Wait(100000)});
  const std::vector<ChoiceStep> steps = {
      {Choice(THREE, 5)},     // Escape: the cancel value 5
      {Choice(THREE, 1)},     // cancel value 1: Escape does nothing, Enter answers
      {Choice(THREE, 0)},     // cancel value 0 delivers 0
      {Choice(THREE, 1, 1)},  // left key with bit 0: 100
      {Choice(THREE, 1, 2)},  // right key with bit 1: 101
      {Choice(THREE, 1, 4)},  // close request with bit 2: 102
      {Choice(THREE, 1)},     // close request without it: the highlighted line
  };
  const std::string script =
      "10 Escape\n"
      "30 Escape\n34 Return\n"
      "54 Escape\n"
      "74 Left\n"
      "94 Right\n"
      "164 Down\n";
  EXPECT_EQ(RunChoices("choice_ends", steps, script, 260, {closer}), (std::vector<int32_t>{5, 2, 0, 100, 101, 102, 3}));
}

}  // namespace
