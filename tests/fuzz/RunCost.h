#pragma once
// What one input of the whole-frame fuzz targets may cost: each frame's
// processor time and the process's resident memory after it. An input past
// either bound is a cost finding once a run of that input alone confirms it
// (a loaded machine or what earlier inputs left resident can push an
// ordinary one over): the sweep runner reruns it alone, tools/fuzz.sh
// replays it.
#include <cstdint>

namespace fuzz {

struct CostBounds {
  int64_t frameProcessorNanoseconds;
  int64_t residentBytes;
  // Added to a frame's bound for each whole step budget its interpreters
  // spent: a frame of 5,000,000 steps is the budget's own cost, and an
  // event started afresh at each step (its page's refresh of every event's
  // page with it) costs one to three microseconds a step on the sanitizer
  // tree with the fuzzer's coverage.
  int64_t stepBudgetProcessorNanoseconds;
};

// Processor time, not wall time: a frame waiting for a busy machine's cores
// costs nothing here.
inline constexpr int64_t FRAME_PROCESSOR_SECONDS_LIMIT = 2;
inline constexpr int64_t RUN_RESIDENT_MIB_LIMIT = 1024;
inline constexpr int64_t STEP_BUDGET_PROCESSOR_SECONDS = 20;
inline constexpr CostBounds COST_BOUNDS = {FRAME_PROCESSOR_SECONDS_LIMIT * 1000000000, RUN_RESIDENT_MIB_LIMIT << 20,
                                           STEP_BUDGET_PROCESSOR_SECONDS * 1000000000};
// Every cost finding's line on standard error starts with this.
inline constexpr const char* COST_FINDING_MARK = "cost finding: ";

// The calling thread's processor time, in nanoseconds.
int64_t ThreadProcessorNanoseconds();

// Bounds in place of COST_BOUNDS (a test's planted inputs pass small ones).
void SetCostBounds(const CostBounds& bounds);
// Called with the finding's line (mark included) when a frame passes a
// bound. Without one the line goes out as a sanitizer's summary and the
// program aborts, so that libFuzzer writes the input.
void SetCostFindingHandler(void (*handler)(const char* line));

// After a frame that started at processor time startNanoseconds and spent
// stepBudgets whole step budgets: true when it stayed within the bounds;
// else the handler has the finding.
bool CheckFrameCost(int64_t startNanoseconds, int64_t stepBudgets);

}  // namespace fuzz
