// The real program draws fixture maps; its screenshots are checked against
// the tiles the maps place. Tile images are cut into cells coloured by
// fixture::CellColour, so a pixel names the cell drawn there.
#include <gtest/gtest.h>

#include <string>

#include "platform/image/ImageDecode.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/PngWriter.h"

namespace {

constexpr int32_t CHIP = 32;
constexpr int32_t SCREEN_W = 640;
constexpr int32_t SCREEN_H = 480;

std::string MakeGame(const std::string& name, const std::string& description) {
  const std::string folder = fixture::MakeGameFolder(name);
  EXPECT_TRUE(fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, description));
  return folder;
}

fixture::GameRunResult RunGame(const std::string& folder, const std::string& shots, int32_t frames) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", std::to_string(frames)},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_DISMISS_ERRORS", "1"},
                         {"GAME_TEST_SOUNDFONT", "none"},
                         {"GAME_TEST_SCREENSHOT", shots}};
  return fixture::RunGame(options);
}

DecodedImage ReadShot(const std::string& folder, const std::string& name) {
  DecodedImage image;
  const std::string png = fixture::ReadGameFile(folder, name).value_or("");
  DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &image);
  return image;
}

uint32_t PixelAt(const DecodedImage& image, int32_t x, int32_t y) {
  return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] & 0xFFFFFF;
}

uint32_t CellRgb(int32_t index) { return fixture::CellColour(index) & 0xFFFFFF; }

// A game of width x height tiles with the given layer-0 lines (layers 1 and 2 empty),
// started with the player on tile (startX, startY); extra map lines and
// database cells go in as given.
std::string Game(int32_t width, int32_t height, const std::string& layer0, int32_t startX, int32_t startY,
                 const std::string& mapLines, const std::string& databaseLines) {
  return "gamedata\n  chip 32\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "image Data/MapChip/base.png 256 320\n  cells 32 32\nend\n"
         "image Data/MapChip/auto.png 96 160\n  cells 16 16\nend\n"
         "tilesets\n  set \"Cells\"\n    image 0 \"MapChip/base.png\"\n    image 1 \"MapChip/auto.png\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size " +
         std::to_string(width) + " " + std::to_string(height) + "\n  tileset 0\n  fill 1 100000\n  fill 2 100000\n" +
         layer0 + mapLines +
         "end\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 4 -1\n  cell 7 0 0 0\n  cell 7 0 1 " +
         std::to_string(startX) + "\n  cell 7 0 2 " + std::to_string(startY) + "\n  cell 14 99 0 0\n  cell 15 0 0 0\n" +
         databaseLines + "end\ncommonevents\nend\n";
}

// Layer 0 with tile (x, y) = (x + 3 * y) mod 80.
std::string DiagonalTiles(int32_t width, int32_t height) {
  std::string lines;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      lines += "  tile 0 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x + 3 * y) % 80) + "\n";
    }
  }
  return lines;
}

TEST(MapSceneScreenshot, TilesLandOnTheirCellsOfAScrolledMap) {
  // The player on tile (20, 15) of a 40 x 30 map: the camera centres it, so
  // the screen's top-left shows map pixel ((2 * 40 + 2) * 32 - 2 * 640) / 4
  // = 336 across and ((2 * 30 + 2) * 32 - 2 * 480) / 4 = 256 down.
  const std::string folder =
      MakeGame("mapdraw_scroll", Game(40, 30, DiagonalTiles(40, 30), 20, 15, "", "  cell 0 0 3 0\n"));
  const fixture::GameRunResult run = RunGame(folder, "5:scroll.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadShot(folder, "scroll.png");
  ASSERT_EQ(shot.width, SCREEN_W);
  const int32_t scrollX = 336;
  const int32_t scrollY = 256;
  for (int32_t y = 3; y < SCREEN_H; y += 37) {
    for (int32_t x = 5; x < SCREEN_W; x += 41) {
      const int32_t tileX = (x + scrollX) / CHIP;
      const int32_t tileY = (y + scrollY) / CHIP;
      EXPECT_EQ(PixelAt(shot, x, y), CellRgb((tileX + 3 * tileY) % 80)) << x << "," << y;
    }
  }
}

TEST(MapSceneScreenshot, ALoopingMapRepeatsAcrossTheScreen) {
  // A 7 x 6 map looping both ways fills the 20 x 15 tile screen with copies
  // of itself, whatever the scroll: every pixel equals the one a map width
  // to its right and a map height below, and the tiles keep their layout.
  const std::string folder =
      MakeGame("mapdraw_loop", Game(7, 6, DiagonalTiles(7, 6), 3, 3, "", "  cell 0 0 3 3\n"));
  const fixture::GameRunResult run = RunGame(folder, "5:loop.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadShot(folder, "loop.png");
  ASSERT_EQ(shot.width, SCREEN_W);
  const int32_t periodX = 7 * CHIP;
  const int32_t periodY = 6 * CHIP;
  for (int32_t y = 1; y + periodY < SCREEN_H; y += 13) {
    for (int32_t x = 2; x + periodX < SCREEN_W; x += 17) {
      ASSERT_NE(PixelAt(shot, x, y), 0u) << x << "," << y;
      EXPECT_EQ(PixelAt(shot, x, y), PixelAt(shot, x + periodX, y)) << x << "," << y;
      EXPECT_EQ(PixelAt(shot, x, y), PixelAt(shot, x, y + periodY)) << x << "," << y;
    }
  }
  // Where the screen's top-left tile is tile (a, b), the tile one chip to the
  // right and one below is ((a + 1) mod 7, (b + 1) mod 6).
  int32_t found = -1;
  for (int32_t i = 0; i < 80; ++i) {
    if (PixelAt(shot, 0, 0) == CellRgb(i)) found = i;
  }
  ASSERT_GE(found, 0);
  int32_t a = -1;
  int32_t b = -1;
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 7; ++x) {
      if ((x + 3 * y) % 80 == found) a = x, b = y;
    }
  }
  ASSERT_GE(a, 0);
  // The screen's top-left pixel lies somewhere in that tile: find its edges.
  int32_t edgeX = 0;
  while (edgeX < CHIP && PixelAt(shot, edgeX, 0) == PixelAt(shot, 0, 0)) ++edgeX;
  int32_t edgeY = 0;
  while (edgeY < CHIP && PixelAt(shot, 0, edgeY) == PixelAt(shot, 0, 0)) ++edgeY;
  for (int32_t y = 0; y < SCREEN_H; y += 23) {
    for (int32_t x = 0; x < SCREEN_W; x += 29) {
      const int32_t tileX = (a + (x - edgeX + CHIP) / CHIP) % 7;
      const int32_t tileY = (b + (y - edgeY + CHIP) / CHIP) % 6;
      EXPECT_EQ(PixelAt(shot, x, y), CellRgb((tileX + 3 * tileY) % 80)) << x << "," << y;
    }
  }
}

TEST(MapSceneScreenshot, AnAutoTileChangesFrameEveryTwentyFrames) {
  // Tile (2, 2) is auto-tile 2 with patterns 1, 2, 3, 4 in its quarters: the
  // upper-left quarter of frame s is half-tile cell (row 2, column 2s) of the
  // 3-frame image, i.e. cell 2 * 6 + 2s.
  const std::string folder = MakeGame(
      "mapdraw_autotile", Game(20, 15, "  fill 0 0\n  tile 0 2 2 201234\n", 0, 0, "", "  cell 0 0 3 0\n"));
  const fixture::GameRunResult run = RunGame(folder, "10:a.png,30:b.png,50:c.png,70:d.png", 72);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  int32_t previous = -1;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    const DecodedImage shot = ReadShot(folder, name);
    ASSERT_EQ(shot.width, SCREEN_W) << name;
    int32_t frame = -1;
    for (int32_t s = 0; s < 3; ++s) {
      if (PixelAt(shot, 2 * CHIP + 4, 2 * CHIP + 4) == CellRgb(2 * 6 + 2 * s)) frame = s;
    }
    ASSERT_GE(frame, 0) << name;
    if (previous >= 0) {
      EXPECT_EQ(frame, (previous + 1) % 3) << name;
    }
    previous = frame;
    // The other quarters at the same frame: upper-right pattern 2 (row 4,
    // column 2s + 1), lower-left pattern 3 (row 7), lower-right pattern 4 (row 9).
    EXPECT_EQ(PixelAt(shot, 2 * CHIP + 20, 2 * CHIP + 4), CellRgb(4 * 6 + 2 * frame + 1)) << name;
    EXPECT_EQ(PixelAt(shot, 2 * CHIP + 4, 2 * CHIP + 20), CellRgb(7 * 6 + 2 * frame)) << name;
    EXPECT_EQ(PixelAt(shot, 2 * CHIP + 20, 2 * CHIP + 20), CellRgb(9 * 6 + 2 * frame + 1)) << name;
    EXPECT_EQ(PixelAt(shot, 100, 200), CellRgb(0)) << name;
  }
}

}  // namespace
