#pragma once
// The one way a run ends from below the application shell (a damaged data
// file, a missing database): the process ends at once with the status. The
// shell's shutdown does not run, so nothing is released in order and
// "Game.ini" is not written; only the platform is stopped, which leaves the
// desktop as it was (screen mode, window, sound device).
#include <cstdint>

[[noreturn]] void EndRun(int32_t exitStatus);
