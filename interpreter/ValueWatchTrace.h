#pragma once
// The ValWatch trace of the value accessors: while the debug window is open,
// every write of a watched variable (an absolute ID) adds the variable, the
// value written and the running command to the debug text.
#include <cstdint>
#include <string>

#include "core/Globals.h"
#include "core/WatchSets.h"

// True when a write of id is traced; one comparison while the window is shut.
inline bool IsValueWatched(int32_t id) {
  return gDebugWindowOpen > 0 && !gValueWatchSet.empty() && gValueWatchSet.contains(id);
}

// "# ValWatch=>  <id> = <shown>", then on the next line the running command.
void AppendValueWatchTrace(int32_t id, const std::string& shown);
