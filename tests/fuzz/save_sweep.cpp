// Runs the save sweep of the save_file fuzz target (SaveSweep.h), each
// input once, through the target's own entry point (SweepRunner.h):
//
//   save_sweep PART PARTS FOLDER
//   save_sweep planted FOLDER      the check's planted input, which it must
//                                  find (the run ends with the finding)
//
// build-test/tests/fuzz/fuzz_save_file replays an input it stopped in.
#include <cstring>

#include "tests/fuzz/SaveSweep.h"

// The fuzz targets' limit of one allocation: a larger one is a finding. A
// freed block stays poisoned while the next 16 MB are freed (a few frames of
// the game's screens): the default of 256 MB makes every input pay for
// recycling it, a third of the sweep's time.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=512:quarantine_size_mb=16"; }

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "planted") == 0) {
    char part[] = "0";
    char parts[] = "1";
    char* plantedArgv[] = {argv[0], part, parts, argv[2], nullptr};
    return RunSweep({"save_sweep", SaveSweepPlantedInputs, SaveSweepCheck}, 4, plantedArgv);
  }
  return RunSweep({"save_sweep", SaveSweepInputs, SaveSweepCheck}, argc, argv);
}
