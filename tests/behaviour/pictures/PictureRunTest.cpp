// Pictures in the real program: events show and move them with the picture
// command, and the frames it writes show where they are; events read whether
// the scripted mouse is over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "behaviour/interpreter/InterpreterGame.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/Screenshots.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t CMD_PICTURE = 150;
constexpr int32_t CMD_SET_VARIABLE_EX = 124;
constexpr int32_t QUERY_PICTURE = 4;
constexpr int32_t INFO_MOUSE_OVER = 8;
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr int32_t CMD_FILE_OPERATION = 1000;
constexpr int32_t FILE_OP_COPY = 2;
constexpr int32_t CMD_SYSTEM_EXTENSION = 10001;
constexpr int32_t SYSTEM_EXT_COPY = 18;

// A picture file of one colour in the game's data folder.
void WritePicture(const std::string& folder, const std::string& name, int32_t side, uint32_t colour) {
  std::filesystem::create_directories(folder + "/Data/Picture");
  std::vector<uint32_t> pixels(static_cast<size_t>(side * side), 0xFF000000u | colour);
  PlatformPixelView view{side, side, side, pixels.data()};
  ASSERT_TRUE(PlatformWritePng((folder + "/Data/Picture/" + name).c_str(), view, 1));
}

// Show (operation 0) of a file at (x, y), opacity 255, no change.
Game_EventCommand ShowPicture(int32_t number, int32_t x, int32_t y, const std::string& name) {
  return Line(CMD_PICTURE, {0, number, 0, 1, 1, 1, 255, x, y, 100, 0}, 0, {name});
}
// Shown turned by angle tenths of a degree.
Game_EventCommand ShowTurnedPicture(int32_t number, int32_t x, int32_t y, int32_t angle, const std::string& name) {
  return Line(CMD_PICTURE, {0, number, 0, 1, 1, 1, 255, x, y, 100, angle}, 0, {name});
}
Game_EventCommand ErasePicture(int32_t number) { return Line(CMD_PICTURE, {2, number, 0}); }
Game_EventCommand MovePicture(int32_t number, int32_t x, int32_t y, int32_t frames) {
  return Line(CMD_PICTURE, {1, number, frames, 0, 0, 1, 255, x, y, 100, 0});
}

// The left edge of the red run on row y, -1 without one.
int32_t RedLeft(const DecodedImage& image, int32_t y) {
  for (int32_t x = 0; x < image.width; ++x) {
    if (PixelAt(image, x, y) == RED) return x;
  }
  return -1;
}

// Runs the game on the virtual clock for frames frames, errors dismissed at
// once, with one more test variable (name, value).
fixture::GameRunResult RunWith(const std::string& folder, int frames, const std::string& name,
                               const std::string& value) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, frames);
  options.environment.push_back({name, value});
  return fixture::RunGame(options);
}

fixture::GameRunResult RunWithScreenshots(const std::string& folder, int frames, const std::string& shots) {
  return RunWith(folder, frames, "GAME_TEST_SCREENSHOT", shots);
}

TEST(PictureRun, AMoveOfSixtyFramesIsHalfwayAfterThirty) {
  const std::string folder =
      WriteGame("picture_move",
                {MakeCommonEvent("move", AUTORUN,
                                 {ShowPicture(1, 0, 100, "Picture/r.png"), MovePicture(1, 120, 100, 60), Wait(1000)})});
  WritePicture(folder, "r.png", 8, RED);
  // The commands run in the first frame's update, which also counts the
  // move's first frame; the frame drawn after update n shows n of 60.
  RunWithScreenshots(folder, 70, "1:f1.png,30:f30.png,60:f60.png,65:f65.png");
  EXPECT_EQ(RedLeft(ReadScreenshot(folder, "f1.png"), 104), 2);
  EXPECT_EQ(RedLeft(ReadScreenshot(folder, "f30.png"), 104), 60);
  EXPECT_EQ(RedLeft(ReadScreenshot(folder, "f60.png"), 104), 120);
  EXPECT_EQ(RedLeft(ReadScreenshot(folder, "f65.png"), 104), 120);
}

TEST(PictureRun, AScreenCaptureIsShownAsAPicture) {
  const std::string folder =
      WriteGame("picture_capture", {MakeCommonEvent("capture", AUTORUN,
                                                    {ShowPicture(1, 0, 0, "Picture/r.png"), Wait(2),
                                                     ShowPicture(2, 100, 50, "<SCREENSHOT>"), Wait(1000)})});
  WritePicture(folder, "r.png", 16, RED);
  RunWithScreenshots(folder, 10, "8:shot.png");
  const DecodedImage shot = ReadScreenshot(folder, "shot.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(PixelAt(shot, 5, 5), RED);     // the picture itself
  EXPECT_EQ(PixelAt(shot, 105, 55), RED);  // the captured picture inside the capture
  EXPECT_EQ(PixelAt(shot, 115, 65), RED);
  EXPECT_EQ(PixelAt(shot, 116, 55), 0u);
  EXPECT_EQ(PixelAt(shot, 105, 45), 0u);
}

TEST(PictureRun, APictureFileReplacedByACopyIsShownNewOnceItsImageIsReleased) {
  // Both copy commands write over a picture file of the data folder; the
  // pictures are erased (their images leave the cache at the frame's end)
  // and shown again.
  const std::string folder = WriteGame(
      "picture_copied_over",
      {MakeCommonEvent("copy", AUTORUN,
                       {ShowPicture(1, 0, 0, "Picture/a.png"), ShowPicture(2, 100, 0, "Picture/c.png"), Wait(2),
                        Line(CMD_FILE_OPERATION, {FILE_OP_COPY, 0}, 0, {"Data/Picture/b.png", "Data/Picture/a.png"}),
                        Line(CMD_SYSTEM_EXTENSION, {SYSTEM_EXT_COPY}, 0, {"Data/Picture/b.png>>Data/Picture/c.png"}),
                        ErasePicture(1), ErasePicture(2), Wait(2), ShowPicture(1, 0, 0, "Picture/a.png"),
                        ShowPicture(2, 100, 0, "Picture/c.png"), Wait(1000)})});
  WritePicture(folder, "a.png", 16, RED);
  WritePicture(folder, "c.png", 16, RED);
  WritePicture(folder, "b.png", 16, BLUE);
  RunWithScreenshots(folder, 12, "1:before.png,10:after.png");
  const DecodedImage before = ReadScreenshot(folder, "before.png");
  const DecodedImage after = ReadScreenshot(folder, "after.png");
  ASSERT_EQ(after.width, 640);
  EXPECT_EQ(PixelAt(before, 5, 5), RED);
  EXPECT_EQ(PixelAt(before, 105, 5), RED);
  EXPECT_EQ(PixelAt(after, 5, 5), BLUE);
  EXPECT_EQ(PixelAt(after, 105, 5), BLUE);
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_TRUE(log.empty()) << log;
}

// The variable operation+ asks whether the mouse is over a picture; the
// answer leaves the game through Print.
Commands PrintMouseOver(int32_t number) {
  Commands lines = {Line(CMD_SET_VARIABLE_EX, {CSELF, QUERY_PICTURE << 12, number, INFO_MOUSE_OVER})};
  Append(lines, Print(CSELF));
  return lines;
}

TEST(PictureRun, EventsReadWhetherTheScriptedMouseIsOverAPicture) {
  // Picture 1: 32 x 32 at (100, 100). Picture 2: 40 x 40 at (300, 100)
  // turned by 45 degrees about its centre (320, 120): a diamond reaching
  // 20 * sqrt(2) = 28.3 pixels from the centre along the axes.
  Commands lines = {ShowPicture(1, 100, 100, "Picture/r.png"), ShowTurnedPicture(2, 300, 100, 450, "Picture/s.png"),
                    Wait(15)};
  Append(lines, PrintMouseOver(1));  // pointer at (110, 110): inside
  lines.push_back(Wait(30));
  Append(lines, PrintMouseOver(1));  // (200, 200): outside
  lines.push_back(Wait(30));
  Append(lines, PrintMouseOver(2));  // (302, 102): in the unturned square, 36 from the centre across the diamond
  lines.push_back(Wait(30));
  Append(lines, PrintMouseOver(2));  // (320, 146): below the unturned square, inside the diamond
  lines.push_back(Wait(1000));
  const std::string folder = WriteGame("picture_mouse", {MakeCommonEvent("mouse", AUTORUN, lines)});
  WritePicture(folder, "r.png", 32, RED);
  WritePicture(folder, "s.png", 40, RED);
  const std::string script = folder + "/mouse.txt";
  std::ofstream(script) << "1 mouse 110 110\n30 mouse 200 200\n60 mouse 302 102\n90 mouse 320 146\n";
  RunWith(folder, 130, "GAME_TEST_INPUT", script);
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_EQ(LoggedEvents(log), (std::vector<int32_t>{1, 0, 0, 1}));
}

}  // namespace
