// The bundled demo game (tools/demo/demo.fixture) played headless under
// scripted input, as a new player meets it: the title over the hidden map,
// the framed welcome message, the fade to the map, the name box under its
// question, the first step, the guide's film and a save loaded back at the
// crystal. Frame numbers count on the virtual clock, which makes every run
// the same; each key press comes well after its message is typed out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/GameRuns.h"
#include "tests/support/Screenshots.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MovieWriter.h"

namespace {

// The demo's tile size, and the cells of its 96 x 128 character sheets
// (three patterns in four directions).
constexpr int32_t CHIP = 32;
constexpr int32_t CELL = 32;
// walker.png, the player's sheet: the shirt fills columns 9 to 22, rows 11
// to 22 of every cell, its pixel (20, 12) clear of the swinging arms;
// facing up, the hair fills the head, columns 11 to 20, rows 2 to 10.
constexpr uint32_t SHIRT = 0xd04040;
constexpr int32_t SHIRT_X = 20;
constexpr int32_t SHIRT_Y = 12;
constexpr uint32_t HAIR = 0x503020;
// villager.png, the guide's sheet: his shirt covers the same pixel.
constexpr uint32_t GUIDE_SHIRT = 0x8050a0;
// Tile colours of base.png away from their speckles (at a tile's middle and
// at the shirt's pixel).
constexpr uint32_t GRASS = 0x3f8f3f;
constexpr uint32_t PATH = 0xc8a870;
// The window frame (window.png): a two-pixel border round a fill of
// 0x182848 at alpha 224; shown as a nine-part frame, its edges are the
// image's edges stretched, so the border lies on the frame's outer two pixels.
constexpr uint32_t BORDER = 0xe0e8ff;

// The opening answered: Enter on the welcome message, "Alex" typed into the
// name box and Enter, the first choice, the hint closed. The map is the
// player's from frame 740.
constexpr const char* OPENING_INPUT = "300 Return\n450 text Alex\n470 Return\n560 Return\n640 Return\n720 Return\n";

std::string MakeDemo(const std::string& name) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tools/demo/demo.fixture");
  std::stringstream text;
  text << in.rdbuf();
  return MakeDescribedGame(name, text.str());
}

// Runs the demo for frames frames with the input script and the screenshots.
void RunDemo(const std::string& folder, int frames, const std::string& input, const std::string& screenshots) {
  fixture::GameRunOptions options = ScriptedRunOptions(folder, frames, input);
  options.environment.push_back({"GAME_TEST_SCREENSHOT", screenshots});
  options.environment.push_back({"GAME_TEST_TITLE_LOG", "titles.txt"});
  options.timeoutMs = 240'000;
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value())
      << fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
}

// A character's cell is drawn with its bottom centre on the bottom centre of
// the tile it stands on; (x, y) is a pixel of the cell.
uint32_t CharacterPixel(const DecodedImage& shot, int32_t tileX, int32_t tileY, int32_t x, int32_t y) {
  return PixelAt(shot, tileX * CHIP + CHIP / 2 - CELL / 2 + x, tileY * CHIP + CHIP - CELL + y);
}

// The middle of a tile, away from every speckle of its image.
uint32_t TilePixel(const DecodedImage& shot, int32_t tileX, int32_t tileY) {
  return PixelAt(shot, tileX * CHIP + CHIP / 2, tileY * CHIP + CHIP / 2);
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

// Pixels of the rectangle whose every channel is at least 0xF0 (white text).
int CountWhite(const DecodedImage& shot, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int count = 0;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const uint32_t c = PixelAt(shot, x, y);
      if ((c >> 16) >= 0xF0 && ((c >> 8) & 0xFF) >= 0xF0 && (c & 0xFF) >= 0xF0) ++count;
    }
  }
  return count;
}

// The frame's border on its four sides, at the middle of each.
void ExpectFrame(const DecodedImage& shot, int32_t left, int32_t top, int32_t width, int32_t height, const char* what) {
  EXPECT_EQ(PixelAt(shot, left, top + height / 2), BORDER) << what << " left edge";
  EXPECT_EQ(PixelAt(shot, left + width - 1, top + height / 2), BORDER) << what << " right edge";
  EXPECT_EQ(PixelAt(shot, left + width / 2, top), BORDER) << what << " top edge";
  EXPECT_EQ(PixelAt(shot, left + width / 2, top + height - 1), BORDER) << what << " bottom edge";
}

// The title hides the map from the first frame; the welcome message is
// framed; the map comes after the fade without a lasting tint; the name box
// shows its question and the typed name; the window title speaks English;
// one tap of Right moves the player from its start cell (9, 3) one whole
// cell on.
TEST(DemoTour, OpeningAndFirstStep) {
  const std::string folder = MakeDemo("demo_opening");
  RunDemo(folder, 800, std::string(OPENING_INPUT) + "760 Right\n",
          "1:title.png,290:welcome.png,440:namebox.png,460:typed.png,759:start.png,800:step.png");

  // The backdrop, a square shape of 0, 20 and 40 percent of white, covers
  // the grass, the path, the wall and the water alike.
  const DecodedImage title = ReadScreenshot(folder, "title.png");
  ASSERT_EQ(title.width, 640);
  const uint32_t backdrop = 0x003366;
  for (const auto& [x, y] : {std::pair{1, 6}, {9, 3}, {5, 0}, {13, 10}}) {
    EXPECT_TRUE(Near(TilePixel(title, x, y), backdrop, 1)) << "tile " << x << ", " << y;
  }

  const DecodedImage welcome = ReadScreenshot(folder, "welcome.png");
  ExpectFrame(welcome, 8, 298, 624, 172, "message window");
  EXPECT_GT(CountWhite(welcome, 16, 304, 400, 360), 100) << "the welcome text";

  const DecodedImage nameBox = ReadScreenshot(folder, "namebox.png");
  EXPECT_EQ(TilePixel(nameBox, 1, 6), GRASS) << "the map after the fade and the flash, untinted";
  ExpectFrame(nameBox, 120, 150, 400, 124, "name box");
  EXPECT_GT(CountWhite(nameBox, 144, 166, 420, 216), 100) << "the question";
  const DecodedImage typed = ReadScreenshot(folder, "typed.png");
  EXPECT_GT(CountWhite(typed, 152, 230, 300, 256), 30) << "the typed name in the box";

  // English basic data: the window title's key hints come in English.
  EXPECT_NE(fixture::ReadGameFile(folder, "titles.txt").value_or("").find("F4:Change Display / F8:Change Info"),
            std::string::npos);

  const DecodedImage start = ReadScreenshot(folder, "start.png");
  EXPECT_EQ(CharacterPixel(start, 9, 3, SHIRT_X, SHIRT_Y), SHIRT) << "the player on its start cell";
  EXPECT_EQ(CharacterPixel(start, 10, 3, SHIRT_X, SHIRT_Y), PATH);
  const DecodedImage step = ReadScreenshot(folder, "step.png");
  EXPECT_EQ(CharacterPixel(step, 10, 3, SHIRT_X, SHIRT_Y), SHIRT) << "the player one cell further";
  EXPECT_EQ(CharacterPixel(step, 9, 3, SHIRT_X, SHIRT_Y), PATH);
}

// The guide (11, 5) shows the film: the movie picture at (200, 128), 240 x
// 180, shows its first frame first. Then he joins and, with whole-tile
// steps, walks right behind the player, no tile between them.
TEST(DemoTour, TheGuidesFilmStartsAtItsFirstFrameAndHeFollowsRightBehind) {
  const std::string folder = MakeDemo("demo_film");
  // Down twice to (9, 5), Right to (10, 5), Right turns to the guide; Enter
  // talks, Enter closes his greeting and the film starts; after it Enter
  // closes his word and he joins; Up twice to (10, 3).
  RunDemo(folder, 1440,
          std::string(OPENING_INPUT) +
              "760 Down\n800 Down\n840 Right\n880 Right\n900 Return\n960 Return\n1300 Return\n1360 Up\n1400 Up\n",
          "968:film.png,1435:following.png");
  const DecodedImage film = ReadScreenshot(folder, "film.png");
  ASSERT_EQ(film.width, 640);
  EXPECT_TRUE(Near(PixelAt(film, 320, 218), fixture::MovieFrameColour(0), 40)) << std::hex << PixelAt(film, 320, 218);
  const DecodedImage following = ReadScreenshot(folder, "following.png");
  EXPECT_EQ(CharacterPixel(following, 10, 3, SHIRT_X, SHIRT_Y), SHIRT) << "the player two cells up";
  EXPECT_EQ(CharacterPixel(following, 10, 4, SHIRT_X, SHIRT_Y), GUIDE_SHIRT) << "the guide right behind";
  EXPECT_EQ(CharacterPixel(following, 10, 5, SHIRT_X, SHIRT_Y), PATH);
}

// Saved at the crystal (13, 2) from the cell below it, the player walks
// round to its left and loads: the player stands below the crystal again,
// facing it.
TEST(DemoTour, LoadingTheSaveRestoresThePlayersPlace) {
  const std::string folder = MakeDemo("demo_save");
  // Right four times to (13, 3), Up turns to the crystal; Enter, "Save here",
  // Enter past the notice; Left to (12, 3), Up to (12, 2), Right turns to
  // the crystal; Enter, Down to "Load the last save", Enter.
  RunDemo(folder, 1400,
          std::string(OPENING_INPUT) +
              "760 Right\n790 Right\n820 Right\n850 Right\n880 Up\n900 Return\n960 Return\n1020 Return\n"
              "1060 Left\n1090 Up\n1120 Right\n1140 Return\n1200 Down\n1220 Return\n",
          "1130:away.png,1399:loaded.png");
  EXPECT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData01.sav").has_value());
  const DecodedImage away = ReadScreenshot(folder, "away.png");
  EXPECT_EQ(CharacterPixel(away, 12, 2, SHIRT_X, SHIRT_Y), SHIRT) << "the player walked round to the crystal's left";
  const DecodedImage loaded = ReadScreenshot(folder, "loaded.png");
  EXPECT_EQ(CharacterPixel(loaded, 13, 3, 16, 6), HAIR) << "back below the crystal, facing it";
  EXPECT_EQ(CharacterPixel(loaded, 12, 2, SHIRT_X, SHIRT_Y), GRASS);
}

}  // namespace
