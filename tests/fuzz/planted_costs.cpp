// A test-only sweep of planted inputs through the cost checks of the sweep
// runner (tests/fuzz/RunCost.h, SweepRunner.h), under small bounds:
//   0 quick          does nothing
//   1 burn           burns processor time past the bound, alone too
//   2 burn_in_sweep  burns only when an input ran before it in the process
//   3 hold           holds resident memory past the bound
//   4 budget         burns past the bound in a frame that spent a step budget
// The tools' tests run it in parts to show each check find its case and
// the run alone set aside what only the sweep made costly.
#include <cstring>
#include <vector>

#include "tests/fuzz/RunCost.h"
#include "tests/fuzz/SweepRunner.h"

namespace {

constexpr fuzz::CostBounds PLANTED_BOUNDS = {200000000, int64_t{128} << 20, 400000000};
constexpr size_t HELD_BYTES = size_t{256} << 20;

int gInputsRun = 0;

// Reading the clock is the work: each read is a call into the system.
void BurnPastTheBound(int64_t start) {
  while (fuzz::ThreadProcessorNanoseconds() - start <= PLANTED_BOUNDS.frameProcessorNanoseconds * 3 / 2) {
  }
}

std::vector<SweepInput> PlantedInputs() {
  return {{"quick", {'q'}}, {"burn", {'b'}}, {"burn_in_sweep", {'s'}}, {"hold", {'h'}}, {"budget", {'u'}}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetCostBounds(PLANTED_BOUNDS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool first = gInputsRun++ == 0;
  const uint8_t kind = size > 0 ? data[0] : 'q';
  // Touched before the frame: touching it may take long on a busy machine.
  std::vector<uint8_t> held;
  if (kind == 'h') {
    held.resize(HELD_BYTES);
    std::memset(held.data(), 1, held.size());
  }
  const int64_t start = fuzz::ThreadProcessorNanoseconds();
  if (kind == 'b' || kind == 'u' || (kind == 's' && !first)) BurnPastTheBound(start);
  fuzz::CheckFrameCost(start, kind == 'u' ? 1 : 0);
  return 0;
}

int main(int argc, char** argv) { return RunSweep({"planted_costs", PlantedInputs}, argc, argv); }
