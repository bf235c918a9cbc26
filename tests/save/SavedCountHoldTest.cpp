// A load holds every counted change of the save form (a count of frames left
// beside its total) by one rule: a count past its total is brought to the
// total, one below its rest (an ended change's count) to the rest; a count
// within its run, or equal to its total (a change started the frame of the
// save, of any frames its command takes), is kept. The list of counted
// changes is checked against the save writers themselves.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "SaveTestSupport.h"
#include "save/SaveFileFormat.h"
#include "tests/support/SavedCountedChanges.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t TOTAL = 20;
// Counts no other field of the small game's save holds, each row its own.
constexpr int32_t COUNT_MARK = 0x5A00;

// The game's databases in place, which a load reads again.
class SavedCounts : public save_test::SaveTest {};

Game_Snapshot Loaded(Game_Snapshot save) {
  const std::vector<uint8_t> file = PlainSaveFile(save);
  Game_Snapshot loaded;
  SaveBodyInfo info;
  EXPECT_EQ(ReadSaveBody(file, "", loaded, info), SaveBodyResult::SAVE_BODY_OK);
  return loaded;
}

TEST_F(SavedCounts, EachIsHeldAtLoadByOneRule) {
  for (const SavedCountedChange& change : SavedCountedChanges()) {
    const int32_t farAbove = change.width == 2 ? INT16_MAX : INT32_MAX;
    const int32_t farBelow = change.width == 2 ? INT16_MIN : INT32_MIN;
    const struct {
      int32_t left;
      int32_t total;
      int32_t held;
    } cases[] = {
        {TOTAL + 1, TOTAL, TOTAL},
        {farAbove, TOTAL, TOTAL},
        {change.rest - 1, TOTAL, change.rest},
        {farBelow, TOTAL, change.rest},
        {TOTAL / 2, TOTAL, TOTAL / 2},
        {change.rest, TOTAL, change.rest},
        {farAbove, farAbove, farAbove},
        {-5, -5, -5},
        // A total below the rest leaves only the rest.
        {TOTAL, -5, change.rest},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(change.name) + ": " + std::to_string(c.left) + " of " + std::to_string(c.total));
      Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
      change.set(save, c.left, c.total);
      const Game_Snapshot loaded = Loaded(save);
      EXPECT_EQ(change.left(loaded), c.held);
      EXPECT_EQ(change.total(loaded), c.total);
      EXPECT_TRUE(SavedCountIsHeld(change, loaded));
    }
  }
}

// The source of a save writer the field log names (the compiler's path may
// be relative to the build folder).
std::string WriterSource(const std::string& site) {
  std::string path = site;
  while (path.starts_with("../") || path.starts_with("./")) path.erase(0, path.find('/') + 1);
  std::ifstream file(path.starts_with("/") ? path : std::string(GAME_SOURCE_DIR) + "/" + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int64_t LoggedValue(const std::vector<uint8_t>& file, const SavedField& field) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < field.width; ++i) bits |= static_cast<uint32_t>(file[field.offset + i]) << (8 * i);
  return field.width == 2 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
}

TEST_F(SavedCounts, TheListHoldsEveryCountTheSaveWritersWrite) {
  const auto changes = SavedCountedChanges();
  Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i].set(save, COUNT_MARK + static_cast<int32_t>(i), COUNT_MARK + static_cast<int32_t>(i));
  }
  SavedFieldLog log;
  const std::vector<uint8_t> file = PlainSaveFile(save, &log);
  // Each row's count is one field of the form, of the row's width.
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].name);
    int32_t found = 0;
    for (const SavedField& field : log.fields) {
      if (field.width > 1 && LoggedValue(file, field) == COUNT_MARK + static_cast<int64_t>(i)) {
        EXPECT_EQ(field.width, changes[i].width);
        ++found;
      }
    }
    // The count and its total.
    EXPECT_EQ(found, 2);
  }
  // Every count a writer of the form names (a member access ending in
  // ".left") is one of the list's.
  std::set<std::string> listed;
  for (const SavedCountedChange& change : changes) listed.insert(change.written);
  std::set<std::string> writers;
  for (const SavedField& field : log.fields) writers.insert(field.site.file);
  const std::regex count(R"(([A-Za-z_][\w.]*)\.left\b)");
  for (const std::string& writer : writers) {
    const std::string source = WriterSource(writer);
    EXPECT_FALSE(source.empty()) << writer;
    for (std::sregex_iterator it(source.begin(), source.end(), count), end; it != end; ++it) {
      EXPECT_EQ(listed.count((*it)[0].str()), 1u) << (*it)[0].str() << " in " << writer;
    }
  }
}

}  // namespace
