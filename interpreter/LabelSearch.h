#pragma once
// The search for a jump's label, shared by the run-time jump and the
// preparation of common events. The lines before the jump are scanned first,
// then those after it; the loops that lie between the jump and its label
// become adjustments of the loop stacks: a pop for a loop that is left, a
// push for a loop that is entered.
#include <cstdint>
#include <span>
#include <vector>

#include "data/Game_EventCommand.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/EventCommandCodes.h"

// An adjustment that pops both loop stacks; any other adjustment is a loop
// entry: indent x 10, plus 1 for an endless loop.
inline constexpr int32_t LABEL_ADJUST_POP = -1;

struct LabelSearchResult {
  int32_t target = -1;  // the label line, -1 when none matches
  std::vector<int32_t> adjustments;
};

inline int32_t LabelLoopEntry(const Game_EventCommand& line) {
  return line.indent * 10 + (line.Code() == CMD_LOOP ? 1 : 0);
}

// The counter a loop entered by a jump starts with: a counted loop runs its
// body to its end once more.
inline int32_t LabelEntryCounter(int32_t entry) { return entry % 10 == 0 ? 0 : LOOP_FOREVER_COUNT; }

// isLabel(line) tells whether a line is a label with the wanted name.
template <typename IsLabel>
LabelSearchResult SearchLabel(std::span<const Game_EventCommand> lines, int32_t current, IsLabel&& isLabel) {
  LabelSearchResult result;
  std::vector<int32_t> openLoops;
  for (int32_t index = 0; index < static_cast<int32_t>(lines.size()); ++index) {
    if (index == current) {
      if (result.target >= 0) break;
      continue;
    }
    const Game_EventCommand& line = lines[static_cast<size_t>(index)];
    const int32_t code = line.Code();
    const bool loopStart = IsLoopStartCode(code);
    const bool loopEnd = IsLoopEndCode(code);
    if (index < current && result.target < 0) {
      if (loopStart) {
        openLoops.push_back(LabelLoopEntry(line));
      } else if (loopEnd) {
        if (!openLoops.empty()) openLoops.pop_back();
      } else if (code == CMD_LABEL && isLabel(line)) {
        result.target = index;
      }
    } else if (index < current) {
      // Between a label found before the jump and the jump.
      if (loopStart) {
        openLoops.push_back(LabelLoopEntry(line));
        result.adjustments.insert(result.adjustments.begin(), LABEL_ADJUST_POP);
      } else if (loopEnd && !openLoops.empty()) {
        result.adjustments.insert(result.adjustments.begin(), openLoops.back());
        openLoops.pop_back();
      }
    } else {
      if (loopStart) {
        openLoops.push_back(LabelLoopEntry(line));
        result.adjustments.push_back(LabelLoopEntry(line));
      } else if (loopEnd) {
        if (!openLoops.empty()) openLoops.pop_back();
        result.adjustments.push_back(LABEL_ADJUST_POP);
      } else if (code == CMD_LABEL && isLabel(line)) {
        result.target = index;
        break;
      }
    }
  }
  return result;
}
