// Runs the operand sweep of the commands fuzz target (CommandSweep.h), each
// input once, through the target's own entry point (SweepRunner.h):
//
//   commands_sweep PART PARTS FOLDER
//
// build-test/tests/fuzz/fuzz_commands replays an input it stopped in.
#include "tests/fuzz/CommandSweep.h"
#include "tests/fuzz/SweepRunner.h"

// The fuzz targets' limit of one allocation: a larger one is a finding.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=512"; }

int main(int argc, char** argv) { return RunSweep({"commands_sweep", CommandSweepInputs}, argc, argv); }
