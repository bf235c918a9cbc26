#pragma once
// Every counted change of the save form: a count of frames left saved beside
// its total. A load holds each as HeldSavedCount (core/FrameChange.h) holds
// it: past its total to the total, below its rest (the count of an ended
// change) to the rest. The table test of the holds and the save sweep's
// check go over this list; the table test finds each count in the save
// writers' field log, and fails on a count the writers name that no row
// lists.
#include <cstdint>
#include <span>

class Game_Snapshot;

struct SavedCountedChange {
  const char* name;
  // How the save writers name the count (a member access ending ".left",
  // or the count's own member name).
  const char* written;
  int32_t rest;
  int32_t width;  // bytes of each field: 2 or 4
  // The count and its total in a snapshot (the map's first event, the
  // first follower, the first picture stand for their kind).
  int32_t (*left)(const Game_Snapshot& save);
  int32_t (*total)(const Game_Snapshot& save);
  void (*set)(Game_Snapshot& save, int32_t left, int32_t total);
};

std::span<const SavedCountedChange> SavedCountedChanges();

// Whether a count and its total are as a load holds them.
bool SavedCountIsHeld(const SavedCountedChange& change, const Game_Snapshot& save);
