// Speed of the event interpreter: nanoseconds per budget step for numeric
// loops on a map page (unprepared, into a normal variable) and in a common
// event unprepared and prepared (into its self variable), nanoseconds per
// add of a map page's loop that branches to its break, whole
// 5,000,000-step frames (a runaway loop, an auto-run page started again at
// every step), call and return, deep recursion, and the
// preparation of a large set of common events. A step is one unit of the
// per-frame budget gCommandStepCount, counted as the interpreter counts it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/PrepareCommonEvents.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int32_t VARIABLE = 2000000;
constexpr int32_t CSELF = 1600000;
constexpr int32_t LOOP_PASSES = 999999;  // the largest literal count

Game_EventCommand Line(int32_t code, std::vector<int32_t> arguments = {}, uint8_t indent = 0) {
  return fixture::MakeCommand(code, std::move(arguments), {}, indent);
}
// dest += value (operands read as values, so the line qualifies for preparation).
Game_EventCommand AddTo(int32_t dest, int32_t value, uint8_t indent) {
  return Line(121, {dest, value, 0, 1 << 8}, indent);
}

Game_CommandList Finished(Game_CommandList lines) {
  lines.push_back(Line(CMD_END_OF_LIST));
  return lines;
}

// The game's globals for in-memory runs: the common events, a store with
// 1000 normal variables, the game running.
void SetUpWorld(const std::vector<Game_CommandList>& lists) {
  ResetRuntimeState();
  gCommonEvents.Resize(static_cast<int32_t>(lists.size()));
  for (size_t i = 0; i < lists.size(); ++i) gCommonEvents[i].commands = lists[i];
  gVariables = Game_Variables();  // sized by the common events
  gVariables.variableSets[0].assign(1000, 0);
  InvalidateNumberCells();
  gSceneState.runState = RUN_STATE_RUNNING;
}

// Runs one frame; the steps it spent.
int64_t RunFrame(Game_Interpreter& interpreter) {
  gCommandStepCount = 0;
  interpreter.Update();
  return gCommandStepCount;
}

void ReportSteps(benchmark::State& state, int64_t steps) {
  state.counters["ns_per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["steps"] = static_cast<double>(steps);
}

// LoopCount N { v += 1 }.
Game_CommandList NumericLoop(int32_t variable) {
  return Finished({Line(179, {LOOP_PASSES}), AddTo(variable, 1, 1), Line(498)});
}

// The loop on a map page, adding into a normal variable: the list runs from
// a copy, unprepared.
void BM_MapPageNumericLoop(benchmark::State& state) {
  const Game_CommandList lines = NumericLoop(VARIABLE);
  SetUpWorld({lines});
  Game_Interpreter interpreter;
  int64_t steps = 0;
  for (auto _ : state) {
    interpreter.Setup(false);
    interpreter.StartCopy(lines, 1, -1);
    steps += RunFrame(interpreter);
  }
  ReportSteps(state, steps);
}
BENCHMARK(BM_MapPageNumericLoop)->Unit(benchmark::kMillisecond);

// The loop map pages are compared on across engines: Loop { V2 += 1,
// if V2 >= BRANCH_LOOP_PASSES { break }, adds x V3 += 1 }, V2 and V3 normal
// variables 2 and 3, the branch's case label, break and end line as the
// editor writes them.
constexpr int32_t BRANCH_LOOP_PASSES = 100000;
Game_CommandList BranchLoop(int32_t adds) {
  constexpr int32_t AT_LEAST_LITERAL = 1 | 0x10;
  Game_CommandList lines = {Line(170),
                            AddTo(VARIABLE + 2, 1, 1),
                            Line(111, {1, VARIABLE + 2, BRANCH_LOOP_PASSES, AT_LEAST_LITERAL}, 1),
                            Line(401, {1}, 1),
                            Line(171, {}, 2),
                            Line(499, {}, 1)};
  for (int32_t i = 0; i < adds; ++i) lines.push_back(AddTo(VARIABLE + 3, 1, 1));
  lines.push_back(Line(498));
  return Finished(lines);
}

// The branch loop on a map page with range(0) adds after the branch, run
// to its break in one frame: nanoseconds per add line run (V2's and V3's).
void BM_MapPageBranchLoop(benchmark::State& state) {
  const Game_CommandList lines = BranchLoop(static_cast<int32_t>(state.range(0)));
  SetUpWorld({lines});
  std::vector<int32_t>& normal = gVariables.variableSets[0];
  Game_Interpreter interpreter;
  int64_t adds = 0;
  for (auto _ : state) {
    normal[2] = 0;
    normal[3] = 0;
    interpreter.Setup(false);
    interpreter.StartCopy(lines, 1, -1);
    RunFrame(interpreter);
    adds += normal[2] + normal[3];
  }
  state.counters["ns_per_add"] =
      benchmark::Counter(static_cast<double>(adds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MapPageBranchLoop)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The loop in a common event adding into its self variable: not prepared,
// the list run as the handlers run it, or prepared, with a fast addition and
// a fast loop end.
void RunCommonNumericLoop(benchmark::State& state, bool prepared) {
  SetUpWorld({NumericLoop(CSELF)});
  if (prepared) PrepareCommonEvents();
  Game_Interpreter interpreter;
  int64_t steps = 0;
  for (auto _ : state) {
    interpreter.Setup(false);
    interpreter.Start(gCommonEvents[0].commands, -1, 0);
    steps += RunFrame(interpreter);
  }
  ReportSteps(state, steps);
}

void BM_UnpreparedCommonNumericLoop(benchmark::State& state) { RunCommonNumericLoop(state, false); }
BENCHMARK(BM_UnpreparedCommonNumericLoop)->Unit(benchmark::kMillisecond);

void BM_PreparedNumericLoop(benchmark::State& state) { RunCommonNumericLoop(state, true); }
BENCHMARK(BM_PreparedNumericLoop)->Unit(benchmark::kMillisecond);

// A runaway loop: one frame that spends the whole budget of 5,000,000 steps.
void RunawayFrame(benchmark::State& state, bool prepared) {
  const Game_CommandList lines = Finished({Line(170), AddTo(prepared ? CSELF : VARIABLE, 1, 1), Line(498)});
  SetUpWorld({lines});
  if (prepared) PrepareCommonEvents();
  Game_Interpreter interpreter;
  int64_t steps = 0;
  for (auto _ : state) {
    interpreter.Setup(false);
    if (prepared) {
      interpreter.Start(gCommonEvents[0].commands, -1, 0);
    } else {
      interpreter.StartCopy(lines, 1, -1);
    }
    gCommandStepCount = 0;
    // Stops at the budget: the interpreter's own check ends the frame.
    interpreter.ExecuteCommands();
    steps += gCommandStepCount;
  }
  ReportSteps(state, steps);
}
void BM_RunawayFrameUnprepared(benchmark::State& state) { RunawayFrame(state, false); }
void BM_RunawayFramePrepared(benchmark::State& state) { RunawayFrame(state, true); }
BENCHMARK(BM_RunawayFrameUnprepared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunawayFramePrepared)->Unit(benchmark::kMillisecond);

// An auto-run common event of 1,000 lines that a branch skips, started
// again at every pass of one frame of the main interpreter until the frame's
// budget is spent: each start takes the copy it runs from. Unprepared (0),
// as a map page runs, the branch walks the lines it skips at every start;
// prepared (1), as the game runs its common events, it jumps. The report of
// the spent budget goes to a folder of its own.
void BM_AutoRunPageOf1000SkippedLinesOneFrame(benchmark::State& state) {
  Game_CommandList lines = {Line(111, {1, VARIABLE + 1, 1, 0x12}), Line(401, {1})};
  for (int i = 0; i < 1000; ++i) lines.push_back(AddTo(VARIABLE + 2, 1, 1));
  lines.push_back(Line(499));
  SetUpWorld({Finished(lines)});
  gCommonEvents[0].startByte = 0x20 | COMMON_EVENT_START_AUTORUN;  // while V0 == 0
  if (state.range(0) != 0) PrepareCommonEvents();
  const fixture::TempFolder folder("bench_auto_run_page");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  Game_Interpreter interpreter;
  interpreter.Setup(true);
  const int64_t budgetsBefore = gStepBudgetsSpent;
  for (auto _ : state) {
    // The wait the spent budget's report set is not part of the next frame.
    interpreter.waitFrames = 0;
    RunFrame(interpreter);
  }
  std::filesystem::current_path(previous);
  state.counters["budgets_per_frame"] =
      static_cast<double>(gStepBudgetsSpent - budgetsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoRunPageOf1000SkippedLinesOneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// LoopCount N { call common event 1 with two numbers and a return value },
// common event 1 adding its arguments into its return slot.
void BM_CallAndReturn(benchmark::State& state) {
  constexpr int32_t CALLS = 100000;
  const int32_t word = 2 | (1 << 24);
  SetUpWorld({Finished({Line(179, {CALLS}), Line(210, {500001, word, 3, CSELF + 3, CSELF + 4}, 1), Line(498)}),
              Finished({Line(121, {CSELF + 2, CSELF, CSELF + 1, 0})})});
  gCommonEvents[1].returnValueSlot = 2;
  PrepareCommonEvents();
  Game_Interpreter interpreter;
  int64_t calls = 0;
  for (auto _ : state) {
    interpreter.Setup(false);
    interpreter.Start(gCommonEvents[0].commands, -1, 0);
    RunFrame(interpreter);
    calls += CALLS;
  }
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallAndReturn)->Unit(benchmark::kMillisecond);

// A common event that calls itself until its self variable reaches 500.
void BM_RecursionToDepth500(benchmark::State& state) {
  SetUpWorld({Finished(
      {Line(111, {1, CSELF, 500, 0x14}), Line(401, {1}), AddTo(CSELF, 1, 1), Line(210, {600100, 0}, 1), Line(499)})});
  PrepareCommonEvents();
  Game_Interpreter interpreter;
  for (auto _ : state) {
    gVariables.commonSelfNumbers[0][0] = 0;
    interpreter.Setup(false);
    interpreter.Start(gCommonEvents[0].commands, -1, 0);
    RunFrame(interpreter);
  }
  state.counters["depth"] = gVariables.commonSelfNumbers[0][0];
}
BENCHMARK(BM_RecursionToDepth500)->Unit(benchmark::kMicrosecond);

// 200 lines of a typical mix: comments, variable operations, branches, loops.
Game_CommandList TypicalCommonEvent(int32_t index) {
  Game_CommandList lines;
  while (lines.size() < 190) {
    lines.push_back(Line(103));
    lines.push_back(Line(103));
    lines.push_back(Line(121, {VARIABLE + index % 900, CSELF + 1, 5, 0}));
    lines.push_back(Line(121, {CSELF + 2, VARIABLE + 3, CSELF, 2 << 8}));
    lines.push_back(Line(111, {1, CSELF, 3, 0x12}));
    lines.push_back(Line(401, {1}));
    lines.push_back(Line(179, {3}, 1));
    lines.push_back(AddTo(CSELF + 4, 1, 2));
    lines.push_back(Line(498, {}, 1));
    lines.push_back(Line(420, {0}));
    lines.push_back(Line(170, {}, 1));
    lines.push_back(Line(171, {}, 2));
    lines.push_back(Line(498, {}, 1));
    lines.push_back(Line(499));
    lines.push_back(Line(212, {}, 0));
    lines.back().strings = {"label"};
    lines.push_back(Line(213, {}, 0));
    lines.back().strings = {"label"};
  }
  while (lines.size() < 199) lines.push_back(Line(0));
  return Finished(lines);
}

void BM_PrepareCommonEvents(benchmark::State& state) {
  constexpr int32_t EVENTS = 5000;
  std::vector<Game_CommandList> lists;
  for (int32_t i = 0; i < EVENTS; ++i) lists.push_back(TypicalCommonEvent(i));
  int64_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpWorld(lists);
    state.ResumeTiming();
    PrepareCommonEvents();
    lines += static_cast<int64_t>(EVENTS) * 200;
  }
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareCommonEvents)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
