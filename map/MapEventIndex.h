#pragma once
// The map's events sorted by their place on one axis, for a walk along it:
// across, the column the passability check compares (wrapped on a looping
// axis), down, the row. Each step of a long walk then looks only at the
// events near the cell it enters, so a lap costs the map's cells, not its
// cells times its events. A walk moves only the walker, so the index built
// at its start holds to its end; any event added or moved makes it stale.
#include <cstdint>
#include <span>
#include <vector>

class Game_Event;

// A walk that may cross this many cells or more looks events up by place;
// a shorter one looks at each event, which costs less than sorting them.
constexpr int64_t MAP_EVENT_INDEX_MIN_CELLS = 32;

class MapEventIndex {
 public:
  struct Entry {
    int64_t place;
    const Game_Event* event;
  };

  // Every event of gMap by its column (horizontal) or row.
  explicit MapEventIndex(bool horizontal);
  // The events that may stand on a character's target cell (targetX,
  // targetY): those of the three columns round it, or of its row and the
  // row below (a tall event covers the row above its own). The caller still
  // tests each one.
  std::span<const Entry> Near(int32_t targetX, int32_t targetY) const;

 private:
  bool horizontal_;
  std::vector<Entry> entries_;
};
