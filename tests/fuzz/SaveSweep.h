#pragma once
// The save sweep of the save_file fuzz target: the small game saved in a
// rich state (followers, a flash, a route and an animation running, pictures
// of every kind with their effects and a filter, the screen's tone, flash
// and filters changing, every list filled), then every numeric field of the
// file set to far values one at a time: INT32_MIN, INT32_MAX, -1 and 2^30
// for a 32-bit field, a narrower field's own extremes and -1. The fields are
// those the save writers log as they write (data/SavedFieldLog.h); a field
// written many times by one writer line (an array, every character) is
// swept at its first and last place in each section. The loaded game runs
// with its characters, pictures, a message and a choice on screen, and its
// last frame is compared with the unchanged save's.
// save_sweep runs each input once through the target, as the test
// command's SaveSweep tests; fuzz_save_file replays an input as it is.
#include <string>
#include <vector>

#include "tests/fuzz/SweepRunner.h"

// Every input of the sweep, each named for its writer line, place and
// value. A numeric write of the save writers that no save of the sweep
// reaches is reported on standard error and ends the program with status 1.
std::vector<SweepInput> SaveSweepInputs();

// After an input: empty when the loaded game went on drawing its frames and,
// if the save was loaded, its last frame (the load's fade ended) is not a
// screen of almost one colour, within a colour tolerance, where the
// unchanged save's is none.
std::string SaveSweepCheck(const SweepInput& input);

// The check's planted input, which it must find: the rich save with a long
// flash one level off black.
std::vector<SweepInput> SaveSweepPlantedInputs();
