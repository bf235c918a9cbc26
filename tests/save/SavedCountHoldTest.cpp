// A load holds every counter of the save form (a count of frames left, a
// phase, a countdown, beside the total it runs to) by one rule: a count past
// its total is brought to the total, one below its rest (its lowest, as an
// ended change's count) to the rest, and a total below the rest leaves the rest; a count
// from the rest to its total is kept. The list of counters is checked
// against the counters the save writers log.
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

// The writer lines of the counters the save writers log (fields written with
// the counter role) that no row of changes reaches: the small game saved
// with each row's count and total set to a mark of its own. Each row's count
// must be one logged counter of the row's width.
std::set<std::string> CountersWithoutRow(std::span<const SavedCountedChange> changes) {
  Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
  for (size_t i = 0; i < changes.size(); ++i) {
    const int32_t mark = COUNT_MARK + COUNT_MARK_STRIDE * static_cast<int32_t>(i);
    changes[i].set(save, mark, mark);
  }
  SavedFieldLog log;
  const std::vector<uint8_t> file = PlainSaveFile(save, &log);
  std::set<std::string> listed;
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].name);
    const int64_t mark = COUNT_MARK + int64_t{COUNT_MARK_STRIDE} * static_cast<int64_t>(i);
    int32_t found = 0;
    for (const SavedField& field : log.fields) {
      if (field.site.role != SAVED_FIELD_COUNTER || field.width == 1 || LoggedValue(file, field) != mark) continue;
      EXPECT_EQ(field.width, changes[i].width);
      listed.insert(SiteName(field.site));
      ++found;
    }
    EXPECT_EQ(found, 1);
  }
  std::set<std::string> unlisted;
  for (const SavedField& field : log.fields) {
    if (field.site.role == SAVED_FIELD_COUNTER && !listed.contains(SiteName(field.site))) {
      unlisted.insert(SiteName(field.site));
    }
  }
  return unlisted;
}

TEST_F(SavedCounts, TheListHoldsEveryCounterTheSaveWritersWrite) {
  EXPECT_TRUE(CountersWithoutRow(SavedCountedChanges()).empty());
  // Planted: the list without the beat's phase, a counter of its own line.
  std::vector<SavedCountedChange> planted;
  for (const SavedCountedChange& change : SavedCountedChanges()) {
    if (std::string(change.name) != "picture beat phase") planted.push_back(change);
  }
  ASSERT_EQ(planted.size() + 1, SavedCountedChanges().size());
  const std::set<std::string> unlisted = CountersWithoutRow(planted);
  ASSERT_EQ(unlisted.size(), 1u);
  EXPECT_NE(unlisted.begin()->find("Game_PictureSave.cpp"), std::string::npos) << *unlisted.begin();
}

}  // namespace
