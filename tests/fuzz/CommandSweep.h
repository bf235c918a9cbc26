#pragma once
// The operand sweep of the commands fuzz target: every command code the
// target runs, in each of its forms, with ordinary operands but one, which is
// INT32_MIN, INT32_MAX, -1 or 2^30, written in the line or read from the
// normal variable that holds it; and those values stored into every field of
// the event and party information and every system value, the latter at
// screen scales 1 and 2. Each input runs
// long (COMMAND_RUN_LONG), so that the effects it starts end their periods
// again and again. commands_sweep runs each of them once through the
// target, as the test command's CommandSweep tests.
#include <vector>

#include "tests/fuzz/SweepRunner.h"

// Every input of the sweep, each named for its form, operand and value. A
// code of CommandInputCodes() that reads operands and has no form here is
// reported on standard error and ends the program with status 1.
std::vector<SweepInput> CommandSweepInputs();
