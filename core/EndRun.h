#pragma once
// The one way a run ends from below the application shell (a damaged data
// file, a missing database): the shell installs its shutdown, which releases
// everything in order; before that, the platform is stopped and the process
// exits.
#include <cstdint>

using EndRunHook = void (*)(int32_t exitStatus);
void InstallEndRunHook(EndRunHook hook);

[[noreturn]] void EndRun(int32_t exitStatus);
