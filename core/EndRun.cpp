#include "core/EndRun.h"

#include <cstdlib>

#include "core/Globals.h"
#include "platform/PlatformWindow.h"

void EndRun(int32_t exitStatus) {
  // The platform stops first, so that no sound thread outlives what it reads.
  PlatformEnd();
  // Objects the exit destroys touch no other global.
  gProgramEnding = 1;
  std::exit(exitStatus);
}
