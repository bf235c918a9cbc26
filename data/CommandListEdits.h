#pragma once
// The count of edits to the command lists events run from, so that a copy of
// a list can be known for the list's copy without reading either: a list
// seen at the same place, with the same storage and length, while the count
// stayed, holds the lines it held. Every writer of lines in place counts its
// edit: a load of lines, a page a map event takes or drops, the preparation
// of common events, a list of common events made or resized.
#include <cstddef>
#include <cstdint>

#include "data/Game_EventCommand.h"

extern uint64_t gCommandListEdits;

inline void CountCommandListEdit() { ++gCommandListEdits; }

// A list as seen at one moment.
struct CommandListSighting {
  uint64_t edits = 0;
  const Game_EventCommand* lines = nullptr;
  size_t count = 0;

  static CommandListSighting Of(const Game_CommandList& list) { return {gCommandListEdits, list.data(), list.size()}; }
  bool operator==(const CommandListSighting&) const = default;
};
