#pragma once
// Where each number of a save file lands: a stream given a log adds, for
// every numeric write of its writing pass (not the measuring one), the
// value's offset, its width and the line of the writer that made it. The
// save sweep of the tests sets each field so found to far values in turn, so
// that a field added to a writer is swept without being listed anywhere.
#include <cstdint>
#include <vector>

// What a saved number is to the updates. A counter is one they step each
// frame toward an end (frames left of a change, the phase of a cycle, a
// countdown); a load holds each within its run. Writers name their counters
// so, and the tests find every counter of the form by its role.
enum SavedFieldRole : uint8_t { SAVED_FIELD_VALUE, SAVED_FIELD_COUNTER };

// The line that called a write and the role of the field it wrote: as a
// defaulted argument, the caller's line (a role given alone converts, with
// the caller's line).
struct WriteSite {
  constexpr WriteSite(SavedFieldRole fieldRole = SAVED_FIELD_VALUE, const char* callerFile = __builtin_FILE(),
                      uint32_t callerLine = __builtin_LINE())
      : file(callerFile), line(callerLine), role(fieldRole) {}
  const char* file;
  uint32_t line;
  SavedFieldRole role;
};

struct SavedField {
  int32_t offset = 0;
  int32_t width = 0;  // bytes: 1, 2 or 4
  // The snapshot's section that wrote it, from 0 in file order.
  int32_t section = 0;
  WriteSite site;
};

struct SavedFieldLog {
  std::vector<SavedField> fields;
  int32_t section = 0;
};
