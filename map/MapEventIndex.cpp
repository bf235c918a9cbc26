// The map events by place on one axis, for the steps of a long walk.
#include "map/MapEventIndex.h"

#include <algorithm>

#include "map/Game_Map.h"

MapEventIndex::MapEventIndex(bool horizontal) : horizontal_(horizontal) {
  entries_.reserve(gMap.events.size());
  for (const Game_Event& event : gMap.events) {
    // Across, the place is the wrapped column on a looping map, so it matches what the passability
    // check compares; down, it is the raw row.
    const int64_t place = horizontal ? (gMap.loopX ? gMap.WrapX(event.x) : event.x) : event.y;
    entries_.push_back({place, &event});
  }
  // The sort by place lets Near find its range with two binary searches.
  std::ranges::sort(entries_, {}, &Entry::place);
}

std::span<const MapEventIndex::Entry> MapEventIndex::Near(int32_t targetX, int32_t targetY) const {
  // Across, the range is columns target-1 to target+1; down, it is rows target to target+1. For
  // example, target row 7 takes events on rows 7 and 8.
  const int64_t first = horizontal_ ? int64_t{targetX} - 1 : targetY;
  const int64_t last = horizontal_ ? int64_t{targetX} + 1 : int64_t{targetY} + 1;
  const auto begin = std::ranges::lower_bound(entries_, first, {}, &Entry::place);
  const auto end = std::ranges::upper_bound(begin, entries_.end(), last, {}, &Entry::place);
  return {begin, end};
}
