// A load holds every counter of the save form (a count of frames left, a
// phase, a countdown, beside the total it runs to) by one rule: a count past
// its total is brought to the total, one below its rest (its lowest, as an
// ended change's count) to the rest, and a total below the rest leaves the rest; a count
// from the rest to its total is kept. The list of counters is checked
// against the counters the save writers log, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "save/SaveFileFormat.h"
#include "tests/support/SavedCountedChanges.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t TOTAL = 20;
// Counts no other field of the small game's save holds, each row its own
// (a row's other fields, a period beside a phase, stay clear of the next).
constexpr int32_t COUNT_MARK = 0x5A00;
constexpr int32_t COUNT_MARK_STRIDE = 16;

// The game's databases in place, which a load reads again.
class SavedCounts : public save_test::SaveTest {};

Game_Snapshot Loaded(Game_Snapshot save) {
  const std::vector<uint8_t> file = PlainSaveFile(save);
  Game_Snapshot loaded;
  SaveBodyInfo info;
  EXPECT_EQ(ReadSaveBody(file, "", loaded, info), SaveBodyResult::SAVE_BODY_OK);
  return loaded;
}

// Where a case's count loads: as saved, at the total, or at the rest.
enum HeldAt { HELD_AS_SAVED, HELD_AT_TOTAL, HELD_AT_REST };

TEST_F(SavedCounts, EachIsHeldAtLoadByOneRule) {
  for (const SavedCountedChange& change : SavedCountedChanges()) {
    Game_Snapshot running = SmallGameSave(fixture::SMALL_GAME_START_MAP);
    change.set(running, 0, TOTAL);
    const int32_t restOfRun = change.rest(running);
    const int32_t farAbove = change.width == 2 ? INT16_MAX : INT32_MAX;
    const int32_t farBelow = change.width == 2 ? INT16_MIN : INT32_MIN;
    const struct {
      int32_t left;
      int32_t total;
      HeldAt held;
    } cases[] = {
        {TOTAL + 1, TOTAL, HELD_AT_TOTAL},
        {farAbove, TOTAL, HELD_AT_TOTAL},
        {restOfRun - 1, TOTAL, HELD_AT_REST},
        {farBelow, TOTAL, HELD_AT_REST},
        {TOTAL / 2, TOTAL, HELD_AS_SAVED},
        {restOfRun, TOTAL, HELD_AS_SAVED},
        {TOTAL, TOTAL, HELD_AS_SAVED},
        {farAbove - 1, farAbove - 1, HELD_AS_SAVED},
        // A total below the rest leaves only the rest: a negative count
        // equal to its total (a change started with fewer frames than
        // none, as the previous program saved it) loads ended.
        {-5, -5, HELD_AT_REST},
        {farBelow, farBelow, HELD_AT_REST},
        {TOTAL, -5, HELD_AT_REST},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(change.name) + ": " + std::to_string(c.left) + " of " + std::to_string(c.total));
      Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
      change.set(save, c.left, c.total);
      const int32_t total = change.total(save);
      const int32_t rest = change.rest(save);
      // A kind whose rest is its total when it does not run (a beat of a
      // negative period, a stopped animation) has no total below its rest.
      if (c.held == HELD_AT_REST) {
        EXPECT_TRUE(c.left < rest || total <= rest) << total << " from " << rest;
      }
      const Game_Snapshot loaded = Loaded(save);
      const int32_t held = c.held == HELD_AS_SAVED ? c.left : c.held == HELD_AT_TOTAL ? total : rest;
      EXPECT_EQ(change.left(loaded), held);
      EXPECT_EQ(change.total(loaded), total);
      EXPECT_TRUE(SavedCountIsHeld(change, loaded));
    }
  }
}

int64_t LoggedValue(const std::vector<uint8_t>& file, const SavedField& field) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < field.width; ++i) bits |= static_cast<uint32_t>(file[field.offset + i]) << (8 * i);
  return field.width == 2 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
}

std::string SiteName(const WriteSite& site) { return std::string(site.file) + ":" + std::to_string(site.line); }

int32_t RowMark(size_t row) { return COUNT_MARK + COUNT_MARK_STRIDE * static_cast<int32_t>(row); }

// The small game saved with each row's count and total set to the row's
// mark, and every record of a kind made a copy of its first, the one the
// rows set (the first event, the first follower, the first picture), so
// that each counter of every record holds the mark of the row that reaches
// it. The records keep their sizes: a file's fields land where another
// list's do.
struct MarkedSave {
  std::vector<uint8_t> file;
  SavedFieldLog log;
};

MarkedSave SavedWithMarks(std::span<const SavedCountedChange> changes) {
  Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
  for (size_t i = 0; i < changes.size(); ++i) changes[i].set(save, RowMark(i), RowMark(i));
  auto copyFirst = [](auto& records) {
    for (size_t i = 1; i < records.size(); ++i) records[i] = records[0];
  };
  copyFirst(save.map.events);
  copyFirst(save.player.followers);
  copyFirst(save.pictures.pictures);
  MarkedSave marked;
  marked.file = PlainSaveFile(save, &marked.log);
  return marked;
}

// The row whose mark a logged field holds, or -1.
int32_t RowMarking(const MarkedSave& marked, const SavedField& field, size_t rows) {
  for (size_t row = 0; row < rows; ++row) {
    if (LoggedValue(marked.file, field) == RowMark(row)) return static_cast<int32_t>(row);
  }
  return -1;
}

// The offsets of the counters the save writers log (fields written with the
// counter role) that hold no row's mark.
std::set<int32_t> UnmarkedCounters(std::span<const SavedCountedChange> changes) {
  const MarkedSave marked = SavedWithMarks(changes);
  std::set<int32_t> unmarked;
  for (const SavedField& field : marked.log.fields) {
    if (field.site.role == SAVED_FIELD_COUNTER && RowMarking(marked, field, changes.size()) < 0) {
      unmarked.insert(field.offset);
    }
  }
  return unmarked;
}

// Each counter field of the save is one row's own: it holds a row's mark,
// of the row's width, and a row marks one field of a record (all its fields
// come from one writer line). So a row dropped from the list leaves its
// field unmarked, though another row's field shares its writer line.
TEST_F(SavedCounts, TheListHoldsEveryCounterTheSaveWritersWrite) {
  const std::span<const SavedCountedChange> changes = SavedCountedChanges();
  const MarkedSave marked = SavedWithMarks(changes);
  std::vector<std::set<std::string>> sitesOfRow(changes.size());
  for (const SavedField& field : marked.log.fields) {
    if (field.site.role != SAVED_FIELD_COUNTER) continue;
    const int32_t row = RowMarking(marked, field, changes.size());
    if (row < 0) {
      ADD_FAILURE() << "no row marks the counter at " << field.offset << ", written by " << SiteName(field.site);
      continue;
    }
    EXPECT_EQ(field.width, changes[static_cast<size_t>(row)].width) << changes[static_cast<size_t>(row)].name;
    sitesOfRow[static_cast<size_t>(row)].insert(SiteName(field.site));
  }
  for (size_t row = 0; row < changes.size(); ++row) {
    EXPECT_EQ(sitesOfRow[row].size(), 1u) << changes[row].name;
  }

  // Planted: the list less one row leaves exactly that row's fields
  // unmarked; each of the first four rows shares its writer line with
  // another row, which the line alone does not tell apart.
  const struct {
    const char* name;
    bool sharesLine;
  } dropped[] = {
      {"picture shift", true},   {"picture extra zoom", true},  {"follower opacity fade", true},
      {"screen filter 2", true}, {"picture beat phase", false},
  };
  for (const auto& d : dropped) {
    SCOPED_TRACE(d.name);
    std::vector<SavedCountedChange> planted;
    size_t droppedRow = changes.size();
    for (size_t row = 0; row < changes.size(); ++row) {
      if (std::string(changes[row].name) == d.name) {
        droppedRow = row;
      } else {
        planted.push_back(changes[row]);
      }
    }
    ASSERT_LT(droppedRow, changes.size());
    std::set<int32_t> own;
    std::set<std::string> otherRowsSites;
    for (const SavedField& field : marked.log.fields) {
      if (field.site.role != SAVED_FIELD_COUNTER) continue;
      const int32_t row = RowMarking(marked, field, changes.size());
      if (row == static_cast<int32_t>(droppedRow)) {
        own.insert(field.offset);
      } else {
        otherRowsSites.insert(SiteName(field.site));
      }
    }
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(UnmarkedCounters(planted), own);
    EXPECT_EQ(otherRowsSites.contains(*sitesOfRow[droppedRow].begin()), d.sharesLine);
  }
}

}  // namespace
