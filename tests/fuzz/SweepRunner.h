#pragma once
// The runner of the sweeps (commands_sweep, save_sweep): each input of the
// sweep once through its fuzz target's own entry point, so that a finding
// replays through that target as it is.
//
//   SWEEP PART PARTS FOLDER   the inputs whose index is PART modulo PARTS
//   SWEEP alone FILE          the input of FILE once, in a fresh process
//
// A sanitizer's report, an input that runs longer than the fuzz targets
// allow one, or one after which the sweep's own check fails ends the
// program; that input is named on standard error and written to FOLDER.
// So does a cost finding (tests/fuzz/RunCost.h) that the input meets again
// when run alone; one it does not is named and written beside FOLDER's
// parent, to slow/ (what the sweep left resident, or a loaded machine, made
// it), and the sweep goes on.
#include <cstdint>
#include <string>
#include <vector>

struct SweepInput {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct Sweep {
  const char* name;
  std::vector<SweepInput> (*inputs)();
  // After each input: empty when the run went as it should, else what went wrong.
  std::string (*check)(const SweepInput& input) = nullptr;
};

int RunSweep(const Sweep& sweep, int argc, char** argv);
