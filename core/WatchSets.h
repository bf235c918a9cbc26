#pragma once
// The test-play watch lists kept by the debug-text command: pictures whose
// changes are traced, and variables (absolute IDs) whose writes are traced.
// They survive resets; only the command changes them.
#include <cstdint>
#include <set>

extern std::set<int32_t> gPictureWatchSet;
extern std::set<int32_t> gValueWatchSet;
