#pragma once
// The program's start and end. main hands the command line to RunMain and then
// calls ShutDown with what RunMain returned.
#include <cstdint>

// Start-up, then the reset point and the run-state loop. 0 when the loop ended
// (the game quit or the window was closed); -1 when start-up stopped with one
// of its messages.
int32_t RunMain(int argc, const char* const* argv);

// Releases everything in a fixed order, writes "Game.ini" one last time (unless
// start-up stopped before reading it) and ends the process with the status.
[[noreturn]] void ShutDown(int32_t exitStatus);

// The exit status for what RunMain returned: 1 after a failed start, else 0.
int32_t ExitStatusOf(int32_t runMainResult);
