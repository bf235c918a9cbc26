#include "tests/fuzz/RunCost.h"

#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tests/support/ResidentGrowth.h"

namespace fuzz {
namespace {

CostBounds gCostBounds = COST_BOUNDS;
void (*gCostFindingHandler)(const char* line) = nullptr;

// Resident memory now only once the process's peak passed the bound: the
// peak costs one call, the present a read of /proc.
int64_t ResidentBytesPastTheBound() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0 && int64_t{usage.ru_maxrss} * 1024 <= gCostBounds.residentBytes) return 0;
  return test_support::ResidentBytes();
}

// Through the sanitizers' report channel, which libFuzzer keeps open when
// it closes the target's standard error (-close_fd_mask).
void AbortOnFinding(const char* line) {
  __sanitizer_report_error_summary(line);
  std::abort();
}

}  // namespace

int64_t ThreadProcessorNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SetCostBounds(const CostBounds& bounds) { gCostBounds = bounds; }

void SetCostFindingHandler(void (*handler)(const char* line)) { gCostFindingHandler = handler; }

bool CheckFrameCost(int64_t startNanoseconds, int64_t stepBudgets) {
  const int64_t spent = ThreadProcessorNanoseconds() - startNanoseconds;
  const int64_t bound = gCostBounds.frameProcessorNanoseconds + stepBudgets * gCostBounds.stepBudgetProcessorNanoseconds;
  const int64_t resident = ResidentBytesPastTheBound();
  char line[200];
  if (spent > bound) {
    std::snprintf(line, sizeof(line),
                  "%sa frame took %" PRId64 " ms of processor time (bound %" PRId64 " ms, %" PRId64 " step budgets)",
                  COST_FINDING_MARK, spent / 1000000, bound / 1000000, stepBudgets);
  } else if (resident > gCostBounds.residentBytes) {
    std::snprintf(line, sizeof(line), "%sresident memory of %" PRId64 " MiB after a frame (bound %" PRId64 " MiB)",
                  COST_FINDING_MARK, resident >> 20, gCostBounds.residentBytes >> 20);
  } else {
    return true;
  }
  (gCostFindingHandler != nullptr ? gCostFindingHandler : AbortOnFinding)(line);
  return false;
}

}  // namespace fuzz
