// The test-play overlays and the data-reload key in the real program,
// pressed by scripted keys: the variable viewer (F9) lists a variable's line,
// the picture-detail screen (F7) its heading and footer, and the debug-data
// overlay covers the frame while F8 is held, each read from a screenshot of
// the frame it shows; F11 shows its notice and restarts the auto-run event
// from the data read again, Shift+F11 leaves full screen instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "behaviour/interpreter/InterpreterGame.h"
#include "data/Game_Database.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/Screenshots.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/FixtureFolder.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t START_POSITION_TYPE = 7;
constexpr int32_t WINDOW_GRAPHICS_TYPE = 10;
constexpr int32_t FIRST_SET_NAMES_TYPE = 14;

// The interpreter test game whose System DB sizes each of the ten variable
// sets to one variable (the first one named), so that the store holds them
// and the viewer lists them; an auto-run event sets variable id and waits.
std::string WriteOverlayGame(const std::string& name, const Commands& lines);

std::string WriteOverlayGame(const std::string& name, int32_t id = 2000000) {
  return WriteOverlayGame(name, {SetLiteral(id, 4321), Wait(600)});
}

std::string WriteOverlayGame(const std::string& name, const Commands& lines) {
  const std::string folder = WriteGame(name, {MakeCommonEvent("set", AUTORUN, lines)});
  Game_Database system;
  system.kind = DB_KIND_SYSTEM;
  system.SetTypeCount(FIRST_SET_NAMES_TYPE + 10);
  system.ApplyItemLayout(START_POSITION_TYPE, std::vector<int32_t>(3, DB_ITEM_KIND_NUMBER), 3, {0, 0, 0});
  fixture::AddMapSettings(system, 0, "MapData/Map000.mps");
  // The window graphics type: no file, one cursor frame.
  fixture::MakeDatabaseCell(system, WINDOW_GRAPHICS_TYPE, 0, 0, DB_ITEM_KIND_STRING);
  fixture::MakeDatabaseCell(system, WINDOW_GRAPHICS_TYPE, 0, 1, DB_ITEM_KIND_NUMBER);
  fixture::MakeDatabaseCell(system, FIRST_SET_NAMES_TYPE, 0, 0, DB_ITEM_KIND_STRING);
  system.typeDefs[FIRST_SET_NAMES_TYPE].dataNames = {"Gold"};
  EXPECT_TRUE(fixture::WriteDatabaseFolder(folder, "SysDataBase", system));
  return folder;
}

fixture::GameRunResult RunTestPlay(const std::string& folder, const std::string& script,
                                   const std::string& screenshots) {
  fixture::GameRunOptions options = ScriptedRunOptions(folder, 40, script);
  options.arguments = {"Test_Of_Main"};
  options.environment.push_back({"GAME_TEST_SCREENSHOT", screenshots});
  return fixture::RunGame(options);
}

enum class Ink { White, Yellow, Red };

// Text pixels of the three colours the views write in: white (255, 255, 255),
// the modal headings' yellow (255, 255, 111) and the overlay headings' red
// (255, 120, 120), each at its full strength in a glyph's core.
bool IsInk(uint32_t pixel, Ink ink) {
  const int32_t r = static_cast<int32_t>(pixel >> 16 & 0xFF);
  const int32_t g = static_cast<int32_t>(pixel >> 8 & 0xFF);
  const int32_t b = static_cast<int32_t>(pixel & 0xFF);
  switch (ink) {
    case Ink::White: return r >= 230 && g >= 230 && b >= 230;
    case Ink::Yellow: return r >= 230 && g >= 230 && b >= 90 && b <= 130;
    case Ink::Red: return r >= 230 && g >= 100 && g <= 140 && b >= 100 && b <= 140;
  }
  return false;
}

// Whether any pixel of rows first..end-1 (and columns from left) has the ink.
bool InkInRows(const DecodedImage& image, Ink ink, int32_t first, int32_t end, int32_t left = 0) {
  for (int32_t y = first; y < end && y < image.height; ++y) {
    for (int32_t x = left; x < image.width; ++x) {
      if (IsInk(image.pixels[static_cast<size_t>(y) * image.width + x], ink)) return true;
    }
  }
  return false;
}

// Whether rows first..end-1 of two images are the same.
bool SameRows(const DecodedImage& a, const DecodedImage& b, int32_t first, int32_t end) {
  for (int32_t y = first; y < end; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      const size_t at = static_cast<size_t>(y) * a.width + x;
      if (a.pixels[at] != b.pixels[at]) return false;
    }
  }
  return true;
}

TEST(TestPlayOverlaysRun, VariableViewerShowsTheVariablesLineUntilConfirmed) {
  // The same value set into the first variable of set 0 or of set 1.
  DecodedImage viewers[2];
  const int32_t ids[2] = {2000000, 2100000};
  for (int i = 0; i < 2; ++i) {
    const std::string folder = WriteOverlayGame("overlay_viewer" + std::to_string(i), ids[i]);
    const fixture::GameRunResult run = RunTestPlay(folder, "10 F9\n20 Return\n", "11:viewer.png,30:after.png");
    EXPECT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    viewers[i] = ReadScreenshot(folder, "viewer.png");
    ASSERT_EQ(viewers[i].width, 640);
    // Confirm closed it and the game draws its own frames again.
    const DecodedImage after = ReadScreenshot(folder, "after.png");
    ASSERT_EQ(after.width, 640);
    EXPECT_FALSE(InkInRows(after, Ink::White, 0, 480));
    EXPECT_FALSE(InkInRows(after, Ink::Yellow, 0, 480));
  }
  // Lines 10 pixels apart: the running event's line, the yellow heading of
  // the normal variables, then one white line per set (V0-00 at 20, V1-00
  // at 30, ...) up to the next yellow heading at 120.
  const DecodedImage& viewer = viewers[0];
  EXPECT_TRUE(InkInRows(viewer, Ink::White, 0, 10));
  EXPECT_TRUE(InkInRows(viewer, Ink::Yellow, 10, 20));
  EXPECT_FALSE(InkInRows(viewer, Ink::Yellow, 20, 120));
  for (int32_t y = 20; y < 120; y += 10) EXPECT_TRUE(InkInRows(viewer, Ink::White, y, y + 10)) << y;
  EXPECT_TRUE(InkInRows(viewer, Ink::Yellow, 120, 130));
  // The value shows on its variable's line and nowhere else (glyphs reach
  // a few rows into the next line).
  EXPECT_TRUE(SameRows(viewers[0], viewers[1], 0, 18));
  EXPECT_FALSE(SameRows(viewers[0], viewers[1], 20, 30));
  EXPECT_FALSE(SameRows(viewers[0], viewers[1], 33, 40));
  EXPECT_TRUE(SameRows(viewers[0], viewers[1], 45, 470));
}

TEST(TestPlayOverlaysRun, PictureDetailsWithoutPicturesShowHeadingAndFooter) {
  const std::string folder = WriteOverlayGame("overlay_pictures");
  const fixture::GameRunResult run = RunTestPlay(folder, "10 F7\n20 Return\n", "11:details.png,30:after.png");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage details = ReadScreenshot(folder, "details.png");
  ASSERT_EQ(details.width, 640);
  // Chip size 16 at scale 1: lines 9 pixels apart; the footer "0 / 0" starts
  // two lines down, where the first block would have been.
  EXPECT_TRUE(InkInRows(details, Ink::Yellow, 0, 9));
  EXPECT_TRUE(InkInRows(details, Ink::White, 18, 27));
  EXPECT_FALSE(InkInRows(details, Ink::White, 30, 480));
  const DecodedImage after = ReadScreenshot(folder, "after.png");
  EXPECT_FALSE(InkInRows(after, Ink::Yellow, 0, 480));
}

TEST(TestPlayOverlaysRun, DebugDataOverlayCoversTheFrameWhileF8IsHeld) {
  const std::string folder = WriteOverlayGame("overlay_debug");
  const fixture::GameRunResult run = RunTestPlay(folder, "10-14 F8\n", "12:held.png,20:released.png");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage held = ReadScreenshot(folder, "held.png");
  ASSERT_EQ(held.width, 640);
  // The counts in white at the top; the red heading of the parallel common
  // events at 22; the running auto-run event's element in white from x 120
  // on the line of the running-event heading (22 + 15).
  EXPECT_TRUE(InkInRows(held, Ink::White, 0, 12));
  EXPECT_TRUE(InkInRows(held, Ink::Red, 22, 34));
  EXPECT_TRUE(InkInRows(held, Ink::Red, 37, 49));
  EXPECT_TRUE(InkInRows(held, Ink::White, 37, 49, 120));
  const DecodedImage released = ReadScreenshot(folder, "released.png");
  EXPECT_FALSE(InkInRows(released, Ink::Red, 0, 480));
  EXPECT_FALSE(InkInRows(released, Ink::White, 0, 480));
}

TEST(TestPlayOverlaysRun, ReloadKeyShowsItsNoticeAndRestartsTheAutoRunEvent) {
  // The auto-run event counts its starts; the reload sets the main
  // interpreter up again, so the event starts a second time.
  Commands lines{AddTo(2000000, 1)};
  Append(lines, Print(2000000));
  lines.push_back(Wait(600));
  struct Case {
    const char* name;
    const char* script;
    std::vector<int32_t> starts;
    const char* windowMode;  // in Game.ini after the run
  } cases[] = {
      {"reload_f11", "10 F11\n", {1, 2}, "WindowModeFlag=0"},
      // Shift+F11 leaves full screen and reloads nothing.
      {"reload_shift", "10 Left_Shift F11\n", {1}, "WindowModeFlag=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = WriteOverlayGame(c.name, lines);
    // The game starts in full screen.
    ASSERT_TRUE(fixture::WriteFixtureText(folder, "Game.ini", "WindowModeFlag=0\r\n"));
    const fixture::GameRunResult run = RunTestPlay(folder, c.script, "11:notice.png");
    EXPECT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string errorLog = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
    EXPECT_EQ(LoggedEvents(errorLog), c.starts) << errorLog;
    EXPECT_NE(fixture::ReadGameFile(folder, "Game.ini").value_or("").find(c.windowMode), std::string::npos);
    // The notice in (200, 200, 255) from x 50, its first line at 150.
    const DecodedImage notice = ReadScreenshot(folder, "notice.png");
    ASSERT_EQ(notice.width, 640);
    bool noticeInk = false;
    for (int32_t y = 150; y < 160; ++y) {
      for (int32_t x = 50; x < 640; ++x) {
        const uint32_t pixel = notice.pixels[static_cast<size_t>(y) * notice.width + x] & 0xFFFFFF;
        noticeInk = noticeInk || pixel == 0xC8C8FF;
      }
    }
    EXPECT_EQ(noticeInk, c.starts.size() == 2);
  }
}

}  // namespace
