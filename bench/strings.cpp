// The string operation as event code runs it, in-process on one interpreter:
// a short append, and append, replace and cut line on texts of 100 bytes and
// 10 KB, each plain and with compiled escapes in them; compiling alone too.
// Arguments: the text size in bytes, then 1 when the text holds escapes.
#include <benchmark/benchmark.h>

#include <string>

#include "data/Game_Variables.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/CompiledText.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/EventCommandWriter.h"

namespace {

constexpr int32_t STRING_BASE = 3000000;
constexpr int32_t FROM_VARIABLE = 1;
constexpr int32_t APPEND = 0x100;
constexpr int32_t CUT_FIRST_LINE = 0x300;
constexpr int32_t REPLACE = 0x900;

// Lines of about 40 bytes up to size; with escapes every line starts with a
// colour and holds a backslash, compiled as the store keeps them.
std::string MakeText(size_t size, bool escapes) {
  const std::string line =
      escapes ? "\\c[2]Potion x3\\\\ restores \\i[5] 50 HP.\n" : "Potion x3 restores 50 HP to one ally.\n";
  std::string text;
  while (text.size() < size) text += line;
  text.resize(size);
  return escapes ? CompileTextCodes({}, text) : text;
}

// Runs one string-operation line on a fresh store.
class StringBench {
 public:
  explicit StringBench(Game_EventCommand line) : line_(std::move(line)) {
    ResetRuntimeState();
    gVariables.stringVariables.resize(4);
    interpreter_.currentCommand = &line_;
  }
  bool Run() { return interpreter_.ExecuteSetString(); }
  static std::string& Text(int32_t index) { return gVariables.stringVariables[static_cast<size_t>(index)]; }

 private:
  Game_EventCommand line_;
  Game_Interpreter interpreter_;
};

Game_EventCommand StringLine(int32_t destination, int32_t flags, int32_t source, std::vector<std::string> strings) {
  return fixture::MakeCommand(CMD_SET_STRING, {destination, flags, source}, std::move(strings));
}

void BM_ShortAppend(benchmark::State& state) {
  StringBench bench(StringLine(STRING_BASE + 1, APPEND, 0, {"xy"}));
  StringBench::Text(1) = "abc";
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.Run());
    StringBench::Text(1).resize(3);
  }
}

void BM_Append(benchmark::State& state) {
  const bool escapes = state.range(1) != 0;
  StringBench bench(StringLine(STRING_BASE + 1, APPEND, 0, {escapes ? "\\c[3]more\\\\" : "more text"}));
  const std::string text = MakeText(static_cast<size_t>(state.range(0)), escapes);
  StringBench::Text(1) = text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.Run());
    StringBench::Text(1).resize(text.size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Replace(benchmark::State& state) {
  const bool escapes = state.range(1) != 0;
  // The search text comes from a variable; replacing it by itself keeps the text.
  StringBench bench(StringLine(STRING_BASE + 1, REPLACE | FROM_VARIABLE, STRING_BASE + 2, {"", "HP"}));
  StringBench::Text(1) = MakeText(static_cast<size_t>(state.range(0)), escapes);
  StringBench::Text(2) = "HP";
  for (auto _ : state) benchmark::DoNotOptimize(bench.Run());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CutLine(benchmark::State& state) {
  const bool escapes = state.range(1) != 0;
  StringBench bench(StringLine(STRING_BASE + 1, CUT_FIRST_LINE | FROM_VARIABLE, STRING_BASE + 2, {}));
  const std::string text = MakeText(static_cast<size_t>(state.range(0)), escapes);
  for (auto _ : state) {
    StringBench::Text(2) = text;
    benchmark::DoNotOptimize(bench.Run());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Compile(benchmark::State& state) {
  const bool escapes = state.range(1) != 0;
  std::string source;
  const std::string line =
      escapes ? "\\c[2]Potion \\v[3] restores \\i[5] 50 HP.\r\n" : "Potion x3 restores 50 HP to one ally.\n";
  while (source.size() < static_cast<size_t>(state.range(0))) source += line;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileTextCodes({}, source));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int64_t size : {100, 10240}) {
    for (const int64_t escapes : {0, 1}) b->Args({size, escapes});
  }
}

}  // namespace

BENCHMARK(BM_ShortAppend);
BENCHMARK(BM_Append)->Apply(Sizes);
BENCHMARK(BM_Replace)->Apply(Sizes);
BENCHMARK(BM_CutLine)->Apply(Sizes);
BENCHMARK(BM_Compile)->Apply(Sizes);
