#include "core/EndRun.h"

#include <cstdlib>

#include "platform/PlatformWindow.h"

void EndRun(int32_t exitStatus) {
  // The platform stops first, so that no sound thread outlives what it reads.
  PlatformEnd();
  std::exit(exitStatus);
}
