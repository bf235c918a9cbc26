#pragma once
// Where each number of a save file lands: a stream given a log adds, for
// every numeric write of its writing pass (not the measuring one), the
// value's offset, its width and the line of the writer that made it. The
// save sweep of the tests sets each field so found to far values in turn, so
// that a field added to a writer is swept without being listed anywhere.
#include <cstdint>
#include <vector>

// The line that called a write: as a defaulted argument, the caller's.
struct WriteSite {
  constexpr WriteSite(const char* callerFile = __builtin_FILE(), uint32_t callerLine = __builtin_LINE())
      : file(callerFile), line(callerLine) {}
  const char* file;
  uint32_t line;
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
