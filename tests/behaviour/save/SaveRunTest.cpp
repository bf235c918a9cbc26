// The save-data commands in the real program: a game saves in one run and
// loads in the next, a load fades from the screen before it, slot variables
// are read and changed, and names outside the game folder are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "behaviour/interpreter/InterpreterGame.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/Screenshots.h"
#include "tests/support/VariableDatabase.h"
#include "tools/fixture/TempFolder.h"

namespace {

using namespace interpreter_game;

constexpr int32_t AUTORUN = 1;
constexpr int32_t CMD_SAVE = 220;
constexpr int32_t CMD_READ_SLOT = 221;
constexpr int32_t CMD_WRITE_SLOT = 222;
constexpr int32_t OP_SAVE = 0;
constexpr int32_t OP_LOAD = 1;
constexpr int32_t IF_EQUAL = 2;
constexpr int32_t CMD_SCREEN_COLOR = 151;
constexpr int32_t CMD_SET_TRANSITION = 160;
constexpr int32_t CMD_TRANSITION_PREPARE = 161;

std::string Game(const std::string& name, Commands lines) {
  lines.push_back(Quit());
  const std::string folder = WriteGame(name, {MakeCommonEvent("save", AUTORUN, lines)});
  // An applied load needs a variable database with a type.
  EXPECT_TRUE(WriteVariableDatabase(folder));
  return folder;
}

// The game's common events become one auto-run event of lines.
void ReplaceEvents(const std::string& folder, const Commands& lines) {
  Game_CommonEvents list;
  list.Resize(1);
  list[0] = MakeCommonEvent("load", AUTORUN, lines);
  list[0].id = 0;
  fixture::WriteFixtureFile(folder, "Data/BasicData/CommonEvent.dat",
                            fixture::WriteCommonEventFile(list, fixture::DataFileOptions()));
}

// The red channel at (100, 100) of screenshot "shotN.png", -1 when missing.
int32_t RedOfShot(const std::string& folder, int frame) {
  const DecodedImage shot = ReadScreenshot(folder, "shot" + std::to_string(frame) + ".png");
  if (shot.pixels.empty()) return -1;
  return static_cast<int32_t>((shot.pixels[100 * static_cast<size_t>(shot.width) + 100] >> 16) & 0xFF);
}

TEST(SaveRun, ASaveFromOneRunLoadsInTheNext) {
  const std::string folder =
      Game("save_two_runs", {SetLiteral(CSELF + 10, 777), SetLiteral(CSELF + 11, 1), Line(CMD_SAVE, {OP_SAVE, 3})});
  const GameRun first = RunFrames(folder, 30);
  ASSERT_EQ(first.result.exitStatus, 0);
  ASSERT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData03.sav").has_value());

  // The second run prints, loads, and after the load (the restored marker
  // set) prints again and ends.
  Commands lines = Print(CSELF + 10);
  lines.push_back(IfNumber(CSELF + 11, IF_EQUAL, 1));
  lines.push_back(Case(1));
  lines.push_back(Quit(1));
  lines.push_back(BranchEnd());
  lines.push_back(Line(CMD_SAVE, {OP_LOAD, 3}));
  ReplaceEvents(folder, lines);
  const GameRun second = RunFrames(folder, 30);
  EXPECT_EQ(second.result.exitStatus, 0);
  EXPECT_EQ(LoggedEvents(second.errorLog), (std::vector<int32_t>{0, 777})) << second.errorLog << second.result.err;
}

// A save made with a 30-frame fade and no tone is loaded over a red screen
// (a tone at once), shown or frozen for a transition. The frames after the
// load fade the red screen out over the loaded game's black one: the fade
// starts at the first frame drawn after the load, with the count set to 30
// by the start, and each frame's update steps the timer before the frame is
// drawn, the remaining count a step ahead of it (28 in the first frame).
TEST(SaveRun, ALoadFadesFromTheScreenBeforeIt) {
  constexpr int32_t FADE_FRAMES = 30;
  for (const bool frozen : {false, true}) {
    const std::string folder =
        Game(frozen ? "save_load_fade_frozen" : "save_load_fade",
             {Line(CMD_SET_TRANSITION, {-1, 0, FADE_FRAMES}), SetLiteral(CSELF + 11, 1), Line(CMD_SAVE, {OP_SAVE, 1})});
    ASSERT_EQ(RunFrames(folder, 30).result.exitStatus, 0);
    // The loaded game (its marker set) waits for ever.
    Commands lines = {IfNumber(CSELF + 11, IF_EQUAL, 1),
                      Case(1),
                      Loop(1),
                      Wait(1000, 2),
                      LoopEnd(1),
                      BranchEnd(),
                      Line(CMD_SCREEN_COLOR, {0, 0, 200, 100, 100}),
                      Wait(5)};
    if (frozen) lines.push_back(Line(CMD_TRANSITION_PREPARE));
    lines.push_back(Line(CMD_SAVE, {OP_LOAD, 1}));
    ReplaceEvents(folder, lines);
    std::string shots;
    for (int frame = 2; frame <= 50; ++frame) {
      shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":shot" + std::to_string(frame) + ".png";
    }
    const GameRun run = RunFrames(folder, 51, shots);
    ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
    int firstFading = 0;
    for (int frame = 2; frame <= 50; ++frame) {
      const int32_t red = RedOfShot(folder, frame);
      ASSERT_GE(red, 0) << frame;
      if (firstFading == 0) {
        if (red == 255) continue;
        firstFading = frame;
      }
      const int32_t remaining = std::max(FADE_FRAMES - 2 - (frame - firstFading), 0);
      EXPECT_NEAR(red, remaining * 255 / FADE_FRAMES, 1)
          << "frame " << frame << ", fading from " << firstFading << (frozen ? ", frozen before the load" : "");
    }
    EXPECT_GT(firstFading, 2);
    EXPECT_LT(firstFading, 15);
  }
}

TEST(SaveRun, SlotVariablesAreWrittenAndReadWithoutALoad) {
  // 55 goes into self variable 3 of common event 0 inside slot 2, which has
  // no file yet; it is read back from the slot into self variable 4.
  Commands lines = {SetLiteral(CSELF + 1, 55), Line(CMD_WRITE_SLOT, {CSELF + 1, 2, 15000003, 0}),
                    Line(CMD_READ_SLOT, {CSELF + 4, 2, 15000003, 0})};
  Append(lines, Print(CSELF + 4));
  Append(lines, Print(CSELF + 3));
  const std::string folder = Game("save_slot_variables", lines);
  const GameRun run = RunFrames(folder, 30);
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData02.sav").has_value());
  // The live self variable 3 stays 0: only the slot changed.
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{55, 0}));
}

// A save that would leave the game folder is refused, the report naming what
// leads out: the base name as given, or the slot's file that is a link to a
// file outside.
TEST(SaveRun, ASaveOutsideTheGameFolderIsRefusedNamingWhatLeadsOut) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    Commands lines;
    const char* link;  // a link to a file outside, or null
    const char* named;
  } cases[] = {
      // String variable 0 of the common event (self variable 5) holds the name.
      {"a base name that climbs out",
       {Line(122, {CSELF + 5, 0, 0}, 0, {"../Outside"}), Line(CMD_SAVE, {OP_SAVE, CSELF + 5})},
       nullptr,
       "../Outside"},
      {"a slot's file that is a link that leads out",
       {Line(CMD_SAVE, {OP_SAVE, 3})},
       "Save/SaveData03.sav",
       "Save/SaveData03.sav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Game(std::string("save_outside_") + (c.link ? "link" : "name"), c.lines);
    const fixture::TempFolder outside("save_outside_target");
    const fs::path victim = fs::path(outside.Path()) / "victim.sav";
    std::ofstream(victim) << "outside";
    if (c.link != nullptr) {
      fs::create_directories((fs::path(folder) / c.link).parent_path());
      fs::create_symlink(victim, fs::path(folder) / c.link);
    }
    const GameRun run = RunFrames(folder, 30);
    EXPECT_EQ(run.result.exitStatus, 0);
    const std::vector<LoggedReport> reports = LoggedReports(run.errorLog);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].location, c.named);
    EXPECT_FALSE(fixture::ReadGameFile(folder, "../Outside").has_value());
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "outside");
  }
}

// The check byte of slot 1's file made wrong: the body is whole, its sum is not.
void DamageSlotOneSum(const std::string& folder) {
  std::string bytes = fixture::ReadGameFile(folder, "Save/SaveData01.sav").value_or("");
  ASSERT_GT(bytes.size(), 20u);
  bytes[2] = static_cast<char>(bytes[2] + 1);
  ASSERT_TRUE(fixture::WriteFixtureText(folder, "Save/SaveData01.sav", bytes));
}

TEST(SaveRun, ASaveWithAWrongSumIsSetAsideAndTheRunningGameGoesOn) {
  // The live self variable 10 is 42; the damaged save holds 777.
  struct {
    const char* name;
    Commands use;
  } cases[] = {
      {"load", {Line(CMD_SAVE, {OP_LOAD, 1})}},
      {"read_slot", {Line(CMD_READ_SLOT, {CSELF + 4, 1, 15000010, 0})}},
      {"write_slot", {Line(CMD_WRITE_SLOT, {5, 1, 15000011, 0}), Line(CMD_READ_SLOT, {CSELF + 4, 1, 15000010, 0})}},
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    const std::string folder = Game(std::string("save_wrong_sum_") + damaged.name,
                                    {SetLiteral(CSELF + 10, 777), Line(CMD_SAVE, {OP_SAVE, 1})});
    ASSERT_EQ(RunFrames(folder, 30).result.exitStatus, 0);
    ASSERT_NO_FATAL_FAILURE(DamageSlotOneSum(folder));
    Commands lines = {SetLiteral(CSELF + 10, 42)};
    Append(lines, damaged.use);
    Append(lines, Print(CSELF + 10));
    Append(lines, Print(CSELF + 4));
    lines.push_back(Quit());
    ReplaceEvents(folder, lines);
    const GameRun run = RunFrames(folder, 30);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    // The damaged file's report (it has no detail), then the live values.
    EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{STEP_LIMIT_REPORT, 42, 0}));
    EXPECT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData01.sav.broken").has_value());
    EXPECT_NE(run.errorLog.find("改竄"), std::string::npos) << run.errorLog;
  }
}

TEST(SaveRun, AGameThatLoadsEveryFrameStillEndsAtTheTestFrameLimit) {
  const std::string folder = Game("save_load_every_frame", {Line(CMD_SAVE, {OP_SAVE, 1})});
  ASSERT_EQ(RunFrames(folder, 30).result.exitStatus, 0);
  ReplaceEvents(folder, {Line(CMD_SAVE, {OP_LOAD, 1})});
  const GameRun run = RunFrames(folder, 30);
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
}

}  // namespace
