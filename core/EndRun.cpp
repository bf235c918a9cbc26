#include "core/EndRun.h"

#include <cstdlib>

#include "platform/PlatformWindow.h"

namespace {

EndRunHook gEndRunHook = nullptr;

}  // namespace

void InstallEndRunHook(EndRunHook hook) { gEndRunHook = hook; }

void EndRun(int32_t exitStatus) {
  if (gEndRunHook != nullptr) gEndRunHook(exitStatus);
  // The platform stops first, so that no sound thread outlives what it reads.
  PlatformEnd();
  std::exit(exitStatus);
}
