// The error box of the real program: what it shows, and how the player's keys
// and pad answer it. The minimal game without a full start position reports
// two faults as the game starts; each report flips one frame with its box
// (frames 1 and 2) and waits for an answer before the game goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "tests/support/Screenshots.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MinimalGame.h"

namespace {

constexpr int32_t BAND_TOP = 192;
constexpr int32_t BAND_BOTTOM = 288;  // first row below the band
constexpr int32_t MESSAGE_Y = 200;
constexpr int32_t LOCATION_Y = 234;
constexpr int32_t DETAIL_Y = 260;
constexpr int32_t SECOND_LINE_OFFSET = 10;

// A game that reports its two faults as it starts.
std::string MakeFaultyGame(const std::string& name, int32_t width = 0, int32_t height = 0) {
  const std::string folder = fixture::MakeGameFolder(name);
  fixture::MinimalGameOptions game;
  game.startPosition = false;
  game.screenWidth = width;
  game.screenHeight = height;
  EXPECT_TRUE(fixture::WriteMinimalGame(folder, game));
  return folder;
}

// Rows holding a pixel of the white text: the band and the screen around it
// have no red at all.
std::set<int32_t> TextRows(const DecodedImage& image) {
  std::set<int32_t> rows;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      if ((PixelAt(image, x, y) >> 16) >= 0xC0) rows.insert(y);
    }
  }
  return rows;
}

// The band: (0, 50, 0) at 240 of 255 over the black screen.
bool IsBand(uint32_t pixel) {
  const int32_t green = static_cast<int32_t>(pixel >> 8 & 0xFF);
  return (pixel & 0xFF00FF) == 0 && std::abs(green - 50 * 240 / 255) <= 1;
}

bool AnyRowIn(const std::set<int32_t>& rows, int32_t first, int32_t end) {
  const auto found = rows.lower_bound(first);
  return found != rows.end() && *found < end;
}

TEST(ErrorBox, ShowsTheThreeTextsOnABandAndSplitsWhatIsWiderThanTheScreen) {
  struct Case {
    const char* name;
    int32_t width, height;
    bool split;  // the message and the location do not fit on one line
  } cases[] = {{"box_wide", 640, 480, false}, {"box_narrow", 200, 300, true}};
  for (const Case& c : cases) {
    const std::string folder = MakeFaultyGame(c.name, c.width, c.height);
    fixture::GameRunOptions options = fixture::MinimalGameRun(GAME_BINARY, folder, 3);
    options.environment.push_back({"GAME_TEST_SCREENSHOT", "1:box.png"});
    const fixture::GameRunResult run = fixture::RunGame(options);
    ASSERT_EQ(run.exitStatus, 0) << c.name << run.err;
    const DecodedImage shot = ReadScreenshot(folder, "box.png");
    ASSERT_EQ(shot.width, c.width) << c.name;
    ASSERT_EQ(shot.height, c.height) << c.name;

    // The band covers the whole width and nothing above or below it.
    for (const int32_t x : {0, c.width - 1}) {
      EXPECT_EQ(PixelAt(shot, x, BAND_TOP - 1), 0u) << c.name;
      EXPECT_TRUE(IsBand(PixelAt(shot, x, BAND_TOP))) << c.name;
      EXPECT_TRUE(IsBand(PixelAt(shot, x, BAND_BOTTOM - 1))) << c.name;
      EXPECT_EQ(PixelAt(shot, x, BAND_BOTTOM), 0u) << c.name;
    }

    // The texts: one line each at their rows, or a second line 10 rows lower
    // for the message and the location. The detail is one line in both.
    const std::set<int32_t> rows = TextRows(shot);
    ASSERT_FALSE(rows.empty()) << c.name;
    EXPECT_GE(*rows.begin(), MESSAGE_Y) << c.name;
    EXPECT_LT(*rows.rbegin(), BAND_BOTTOM) << c.name;
    for (const int32_t y : {MESSAGE_Y, LOCATION_Y, DETAIL_Y}) {
      EXPECT_TRUE(AnyRowIn(rows, y, y + 10)) << c.name << " y " << y;
    }
    // Rows that only a second line reaches: below the glyphs of the first.
    for (const int32_t y : {MESSAGE_Y, LOCATION_Y}) {
      const int32_t secondLineOnly = y + SECOND_LINE_OFFSET + 6;
      EXPECT_EQ(AnyRowIn(rows, secondLineOnly, secondLineOnly + 4), c.split) << c.name << " y " << y;
    }
    EXPECT_FALSE(AnyRowIn(rows, DETAIL_Y + 16, BAND_BOTTOM)) << c.name;
  }
}

int CountLogLines(const std::string& folder) {
  return static_cast<int>(fixture::CrLfLines(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("")).size());
}

// The runs below answer from the scripted devices only.
fixture::GameRunOptions ScriptedRun(const std::string& folder, const std::string& script) {
  EXPECT_TRUE(fixture::WriteFixtureText(folder, "input.txt", script));
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  // The polls of a waiting box count as frames, so "running" lies well past
  // both boxes, even when the second one closes after eleven held polls.
  options.environment = {{"GAME_TEST_FRAMES", "40"},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_INPUT", "input.txt"},
                         {"GAME_TEST_SCREENSHOT", "1:first.png,30:running.png"}};
  return options;
}

TEST(ErrorBox, TheDecideKeyOrPadButtonAnswersAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      // A fresh press of Enter closes the first box, of the pad's first
      // button the second (shown from frame 2, its polls count on).
      {"answer_presses", "1 Return\n3 pad1\n"},
      // Z is the decide key; held on from the first box, it closes the
      // second after eleven polls.
      {"answer_held", "1-20 Z\n"},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeFaultyGame(c.name);
    const fixture::GameRunResult run = fixture::RunGame(ScriptedRun(folder, c.script));
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    EXPECT_EQ(CountLogLines(folder), 8) << c.name;
    // The frames after the boxes are the game's own, drawn anew.
    const DecodedImage running = ReadScreenshot(folder, "running.png");
    ASSERT_EQ(running.width, 640) << c.name;
    EXPECT_EQ(PixelAt(running, 639, BAND_TOP), 0u) << c.name;
    EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or("").substr(0, 9), "Start=0\r\n") << c.name;
  }
}

TEST(ErrorBox, OtherKeysLeaveTheBoxWaiting) {
  const std::string folder = MakeFaultyGame("answer_none");
  // Escape and the pad's second button cancel; they do not answer a box. The
  // first box waits until the frame limit ends the run, so the second fault is
  // never reported.
  const fixture::GameRunResult run = fixture::RunGame(ScriptedRun(folder, "1-40 Escape pad2\n"));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CountLogLines(folder), 4);
}

}  // namespace
