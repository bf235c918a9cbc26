#pragma once
// Every counter of the save form (a value the updates step each frame toward
// an end: frames left of a change, a cycle's phase, a countdown) beside the
// total it runs to. A load holds each as HeldSavedCount (core/FrameChange.h)
// holds it: past its total to the total, below its rest (its lowest: the
// count of an ended change, the end of a beat's pause) to the rest. The
// table test of the holds goes over this list; the list's test finds each
// row's count among the fields the save writers log as counters, and fails
// on a logged counter no row marks.
#include <cstdint>
#include <span>

class Game_Snapshot;

struct SavedCountedChange {
  const char* name;
  int32_t width;  // bytes of the count's field: 2 or 4
  // The count, its total and its rest in a snapshot (the map's first event,
  // the first follower, the first picture stand for their kind). A total
  // made of other fields (a beat's two periods) is the nearest set can make.
  int32_t (*left)(const Game_Snapshot& save);
  int32_t (*total)(const Game_Snapshot& save);
  int32_t (*rest)(const Game_Snapshot& save);
  void (*set)(Game_Snapshot& save, int32_t left, int32_t total);
};

std::span<const SavedCountedChange> SavedCountedChanges();

// Whether a count and its total are as a load holds them.
bool SavedCountIsHeld(const SavedCountedChange& change, const Game_Snapshot& save);
