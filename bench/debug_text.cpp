// The debug text held to its bound while lines keep coming: appends of
// lines from 100 bytes to 64 MiB to a text already full, beside the plain
// form that gives back the oldest line at each append; and the debug-text
// command writing forty lines of a string of 8 MiB, as a game that logs a
// large string does. The held size is reported with each row.
// Argument: the line size in bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "core/DebugText.h"
#include "core/Globals.h"
#include "data/Game_Variables.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformSystem.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/EventCommandWriter.h"

namespace {

std::string Line(size_t size) {
  std::string line(size - 2, 'x');
  line += "\r\n";
  return line;
}

// Filled to twice its bound first, so that every append measured drops
// lines and its storage has reached its largest (memory touched the first
// time costs far more than the copies measured here).
void BM_AppendToAFullText(benchmark::State& state) {
  const std::string line = Line(static_cast<size_t>(state.range(0)));
  Game_DebugText text;
  for (size_t appended = 0; appended < 2 * DEBUG_TEXT_MAX_BYTES; appended += line.size()) text.Append(line);
  for (auto _ : state) text.Append(line);
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["held_MiB"] = static_cast<double>(text.View().size()) / (1 << 20);
}

// The plain form: the oldest line given back at each append that passes the bound.
void BM_AppendDroppingEachLineAtOnce(benchmark::State& state) {
  const std::string line = Line(static_cast<size_t>(state.range(0)));
  std::string text;
  while (text.size() + line.size() <= DEBUG_TEXT_MAX_BYTES) text += line;
  text.reserve(DEBUG_TEXT_MAX_BYTES + line.size());
  for (auto _ : state) {
    text += line;
    while (text.size() > DEBUG_TEXT_MAX_BYTES) text.erase(0, text.find('\n') + 1);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["held_MiB"] = static_cast<double>(text.size()) / (1 << 20);
}

// "\s[1]" of an 8 MiB string, with the window open in test play; freed
// memory kept for reuse, as the program's start-up has it.
void BM_DebugTextCommandOfALargeString(benchmark::State& state) {
  PlatformKeepFreedMemoryForReuse();
  ResetRuntimeState();
  gTestPlay = 1;
  gDebugWindowOpen = 1;
  gVariables.stringVariables = {"", std::string(size_t{8} << 20, 'x')};
  const Game_EventCommand line = fixture::MakeCommand(CMD_DEBUG_TEXT, {}, {"\\s[1]"});
  Game_Interpreter interpreter;
  interpreter.currentCommand = &line;
  for (auto _ : state) benchmark::DoNotOptimize(interpreter.ExecuteDebugText());
  state.SetBytesProcessed(state.iterations() * (int64_t{8} << 20));
  state.counters["held_MiB"] = static_cast<double>(gDebugText.View().size()) / (1 << 20);
  ResetRuntimeState();
}

}  // namespace

BENCHMARK(BM_AppendToAFullText)->Arg(100)->Arg(64 << 10)->Arg(8 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendDroppingEachLineAtOnce)->Arg(100)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebugTextCommandOfALargeString)->Iterations(40)->Unit(benchmark::kMillisecond);
