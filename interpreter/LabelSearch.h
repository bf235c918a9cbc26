#pragma once
// The search for a jump's label, shared by the run-time jump and the
// preparation of common events. The lines before the jump are scanned first,
// then those after it; the loops that lie between the jump and its label
// become adjustments of the loop stacks: a pop for a loop that is left, a
// push for a loop that is entered.
//
// The search sees each line through its mark: a loop start (the loop's entry,
// >= 0), a loop end, a label, or any other line. The preparation computes the
// marks of a list once for all its jumps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/Game_EventCommand.h"
#include "interpreter/EventCommandCodes.h"

// An adjustment that pops both loop stacks; any other adjustment is a loop
// entry: indent x 10, plus 1 for an endless loop.
inline constexpr int32_t LABEL_ADJUST_POP = -1;

inline constexpr int32_t LABEL_MARK_LOOP_END = -1;
inline constexpr int32_t LABEL_MARK_LABEL = -2;
inline constexpr int32_t LABEL_MARK_OTHER = -3;

// A search and its result. One object may serve many searches: it then
// allocates only while its lists grow.
struct LabelSearch {
  int32_t target = -1;  // the label line, -1 when none matches
  std::vector<int32_t> adjustments;
  std::vector<int32_t> openLoops;

  // markOf(line) gives a line's mark; isLabel(line) tells whether a label
  // line has the wanted name.
  template <typename MarkOf, typename IsLabel>
  void Run(int32_t lineCount, int32_t current, MarkOf&& markOf, IsLabel&& isLabel);
};

inline int32_t LabelMark(const Game_EventCommand& line) {
  const int32_t code = line.Code();
  if (IsLoopStartCode(code)) return line.indent * 10 + (code == CMD_LOOP ? 1 : 0);
  if (IsLoopEndCode(code)) return LABEL_MARK_LOOP_END;
  return code == CMD_LABEL ? LABEL_MARK_LABEL : LABEL_MARK_OTHER;
}

// The counter a loop entered by a jump starts with: a counted loop runs its
// body to its end once more.
inline int32_t LabelEntryCounter(int32_t entry) { return entry % 10 == 0 ? 0 : LOOP_FOREVER_COUNT; }

template <typename MarkOf, typename IsLabel>
void LabelSearch::Run(int32_t lineCount, int32_t current, MarkOf&& markOf, IsLabel&& isLabel) {
  target = -1;
  adjustments.clear();
  openLoops.clear();
  for (int32_t index = 0; index < lineCount; ++index) {
    if (index == current) {
      if (target >= 0) break;
      continue;
    }
    const int32_t mark = markOf(index);
    if (mark == LABEL_MARK_OTHER) continue;
    const bool loopStart = mark >= 0;
    const bool loopEnd = mark == LABEL_MARK_LOOP_END;
    if (index < current && target < 0) {
      if (loopStart) {
        openLoops.push_back(mark);
      } else if (loopEnd) {
        if (!openLoops.empty()) openLoops.pop_back();
      } else if (isLabel(index)) {
        target = index;
      }
    } else if (index < current) {
      // Between a label found before the jump and the jump; the jump goes
      // back across these lines, so they are collected last first (reversed
      // below).
      if (loopStart) {
        openLoops.push_back(mark);
        adjustments.push_back(LABEL_ADJUST_POP);
      } else if (loopEnd && !openLoops.empty()) {
        adjustments.push_back(openLoops.back());
        openLoops.pop_back();
      }
    } else {
      if (loopStart) {
        openLoops.push_back(mark);
        adjustments.push_back(mark);
      } else if (loopEnd) {
        if (!openLoops.empty()) openLoops.pop_back();
        adjustments.push_back(LABEL_ADJUST_POP);
      } else if (isLabel(index)) {
        target = index;
        break;
      }
    }
  }
  if (target >= 0 && target < current) std::reverse(adjustments.begin(), adjustments.end());
}
