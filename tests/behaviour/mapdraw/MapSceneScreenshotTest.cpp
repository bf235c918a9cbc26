// The real program draws fixture maps; its screenshots are checked against
// the tiles, characters, fogs and big chips the games place. Tile and sheet
// images are cut into cells coloured by fixture::CellColour, so a pixel names
// the cell drawn there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/image/ImageDecode.h"
#include "tests/support/GameRuns.h"
#include "tests/support/Screenshots.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/PngWriter.h"

namespace {

constexpr int32_t CHIP = 32;
constexpr int32_t SCREEN_W = 640;
constexpr int32_t SCREEN_H = 480;

fixture::GameRunResult RunGame(const std::string& folder, const std::string& shots, int32_t frames) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, frames);
  options.environment.push_back({"GAME_TEST_SOUNDFONT", "none"});
  options.environment.push_back({"GAME_TEST_SCREENSHOT", shots});
  return fixture::RunGame(options);
}

uint32_t CellRgb(int32_t index) { return fixture::CellColour(index) & 0xFFFFFF; }

// What a game adds beyond its map: lines of the basic data, common events,
// image blocks and lines of the tile set (its flags).
struct GameExtras {
  std::string gameDataLines;
  std::string commonEvents;
  std::string images;
  std::string tileSetLines;
};

GameExtras WithImages(const std::string& images, const std::string& commonEvents = "",
                      const std::string& tileSetLines = "") {
  GameExtras extras;
  extras.images = images;
  extras.commonEvents = commonEvents;
  extras.tileSetLines = tileSetLines;
  return extras;
}

// Walkers on four-direction sheets (the basic data's option byte 1).
GameExtras WithWalkers(const std::string& tileSetLines = "") {
  GameExtras extras = WithImages("image Data/CharaChip/walker.png 96 128\n  cells 32 32\nend\n", "", tileSetLines);
  extras.gameDataLines = "  option 1 4\n";
  return extras;
}

// A game of width x height tiles with the given layer-0 lines (layers 1 and 2 empty),
// started with the player on tile (startX, startY); extra map lines and
// database cells go in as given.
std::string Game(int32_t width, int32_t height, const std::string& layer0, int32_t startX, int32_t startY,
                 const std::string& mapLines, const std::string& databaseLines, const GameExtras& extras = {}) {
  return "gamedata\n  chip 32\n  charset 1\n  language 0\n  version 310\n  editor 310\n" + extras.gameDataLines +
         "end\n"
         "image Data/MapChip/base.png 256 320\n  cells 32 32\nend\n"
         "image Data/MapChip/auto.png 96 160\n  cells 16 16\nend\n" +
         extras.images +
         "tilesets\n  set \"Cells\"\n    image 0 \"MapChip/base.png\"\n    image 1 \"MapChip/auto.png\"\n" +
         extras.tileSetLines +
         "  end\nend\n"
         "map Data/MapData/Map000.mps\n  size " +
         std::to_string(width) + " " + std::to_string(height) + "\n  tileset 0\n  fill 1 100000\n  fill 2 100000\n" +
         layer0 + mapLines +
         "end\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 4 -1\n  cell 7 0 0 0\n  cell 7 0 1 " +
         std::to_string(startX) + "\n  cell 7 0 2 " + std::to_string(startY) + "\n  cell 14 99 0 0\n  cell 15 0 0 0\n" +
         databaseLines + "end\ncommonevents\n" + extras.commonEvents + "end\n";
}

// Layer 0 with tile (x, y) = (x + 3 * y) mod 80.
std::string DiagonalTiles(int32_t width, int32_t height) {
  std::string lines;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      lines +=
          "  tile 0 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string((x + 3 * y) % 80) + "\n";
    }
  }
  return lines;
}

TEST(MapSceneScreenshot, TilesLandOnTheirCellsOfAScrolledMap) {
  // The player on tile (20, 15) of a 40 x 30 map: the camera centres it, so
  // the screen's top-left shows map pixel ((2 * 40 + 2) * 32 - 2 * 640) / 4
  // = 336 across and ((2 * 30 + 2) * 32 - 2 * 480) / 4 = 256 down.
  const std::string folder =
      MakeDescribedGame("mapdraw_scroll", Game(40, 30, DiagonalTiles(40, 30), 20, 15, "", "  cell 0 0 3 0\n"));
  const fixture::GameRunResult run = RunGame(folder, "5:scroll.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadScreenshot(folder, "scroll.png");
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
      MakeDescribedGame("mapdraw_loop", Game(7, 6, DiagonalTiles(7, 6), 3, 3, "", "  cell 0 0 3 3\n"));
  const fixture::GameRunResult run = RunGame(folder, "5:loop.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadScreenshot(folder, "loop.png");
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
  const std::string folder = MakeDescribedGame(
      "mapdraw_autotile", Game(20, 15, "  fill 0 0\n  tile 0 2 2 201234\n", 0, 0, "", "  cell 0 0 3 0\n"));
  const fixture::GameRunResult run = RunGame(folder, "10:a.png,30:b.png,50:c.png,70:d.png", 72);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  int32_t previous = -1;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    const DecodedImage shot = ReadScreenshot(folder, name);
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

// The ground of the character tests: tile 40 everywhere.
constexpr int32_t GROUND = 40;

// A map event on tile (x, y) showing the walker sheet (3 patterns x 4
// directions of 32 x 32 cells, cell i in CellRgb(i)) with a direction and a
// pattern, at full opacity, without blending and without a shadow.
std::string Walker(int32_t id, int32_t x, int32_t y, int32_t direction, int32_t pattern) {
  return "  event " + std::to_string(id) + " \"W\" " + std::to_string(x) + " " + std::to_string(y) +
         "\n    page\n      graphic -1 \"CharaChip/walker.png\"\n      look " + std::to_string(direction) + " " +
         std::to_string(pattern) + " 255 0\n      bytes 255\n      route type 0\n      end\n    end\n  end\n";
}

// A parallel common event that runs its commands once.
std::string RunOnce(const std::string& commands) {
  return "  event 0 \"Once\"\n    start parallel\n    condition 2000000 == 0\n" + commands +
         "    cmd 121 2000000 1 0 0\n  end\n";
}

TEST(MapSceneScreenshot, ACharacterShowsTheCellOfItsDirectionAndPattern) {
  // The cell's bottom centre stands on the tile's bottom centre: a 32 x 32
  // cell covers its tile exactly. Row r = (direction - 2) / 2, column = pattern.
  struct Case {
    int32_t x, y, direction, pattern;
  } cases[] = {{3, 3, 2, 0}, {6, 3, 4, 1}, {9, 3, 6, 2}, {12, 3, 8, 1}, {15, 8, 2, 2}};
  std::string events;
  int32_t id = 1;
  for (const Case& c : cases) events += Walker(id++, c.x, c.y, c.direction, c.pattern);
  const std::string folder = MakeDescribedGame(
      "mapdraw_character",
      Game(20, 15, "  fill 0 " + std::to_string(GROUND) + "\n", 0, 14, events, "  cell 0 0 3 0\n", WithWalkers()));
  const fixture::GameRunResult run = RunGame(folder, "5:walkers.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadScreenshot(folder, "walkers.png");
  ASSERT_EQ(shot.width, SCREEN_W);
  for (const Case& c : cases) {
    const uint32_t cell = CellRgb(3 * ((c.direction - 2) / 2) + c.pattern);
    for (int32_t dy = 0; dy < CHIP; dy += 5) {
      for (int32_t dx = 0; dx < CHIP; dx += 5) {
        EXPECT_EQ(PixelAt(shot, c.x * CHIP + dx, c.y * CHIP + dy), cell)
            << "direction " << c.direction << " pattern " << c.pattern << " at " << dx << "," << dy;
      }
    }
    // Beside the cell the ground shows.
    EXPECT_EQ(PixelAt(shot, c.x * CHIP - 1, c.y * CHIP + 10), CellRgb(GROUND));
    EXPECT_EQ(PixelAt(shot, c.x * CHIP + CHIP, c.y * CHIP + 10), CellRgb(GROUND));
  }
}

// Blends one channel of a texel over the target at an opacity, as alpha
// blending does: src * a + dst * (1 - a), rounded.
int32_t Over(int32_t source, int32_t target, int32_t alpha) {
  return static_cast<int32_t>(std::lround((source * alpha + target * (255 - alpha)) / 255.0));
}

void ExpectNear(uint32_t actual, const int32_t expected[3], const std::string& where) {
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t channel = static_cast<int32_t>((actual >> (16 - 8 * k)) & 255);
    EXPECT_NEAR(channel, expected[k], 1) << where << " channel " << k;
  }
}

int32_t Channel(uint32_t rgb, int32_t k) { return static_cast<int32_t>((rgb >> (16 - 8 * k)) & 255); }

TEST(MapSceneScreenshot, ACharacterOnABushShowsItsLowestHalfTileAtAThird) {
  // Tile 41 is a bush (flag 0x40 at flag index 41 + 32); the walker on tile
  // (5, 5) stands on it, the one on (9, 5) on plain ground.
  std::string flags = "    flags";
  for (int32_t i = 0; i < 32 + 80; ++i) flags += i == 32 + 41 ? " 64" : " 0";
  const std::string folder =
      MakeDescribedGame("mapdraw_bush", Game(20, 15, "  fill 0 " + std::to_string(GROUND) + "\n  tile 0 5 5 41\n", 0,
                                             14, Walker(1, 5, 5, 2, 0) + Walker(2, 9, 5, 2, 0), "  cell 0 0 3 0\n",
                                             WithWalkers(flags + "\n")));
  const fixture::GameRunResult run = RunGame(folder, "5:bush.png", 8);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const DecodedImage shot = ReadScreenshot(folder, "bush.png");
  ASSERT_EQ(shot.width, SCREEN_W);
  const uint32_t cell = CellRgb(0);
  const uint32_t bush = CellRgb(41);
  int32_t lower[3];
  for (int32_t k = 0; k < 3; ++k) lower[k] = Over(Channel(cell, k), Channel(bush, k), 255 / 3);
  for (int32_t dx = 0; dx < CHIP; dx += 3) {
    for (int32_t dy = 0; dy < CHIP / 2; dy += 3) {
      EXPECT_EQ(PixelAt(shot, 5 * CHIP + dx, 5 * CHIP + dy), cell) << dx << "," << dy;
      EXPECT_EQ(PixelAt(shot, 9 * CHIP + dx, 5 * CHIP + dy), cell) << dx << "," << dy;
    }
    for (int32_t dy = CHIP / 2; dy < CHIP; dy += 3) {
      ExpectNear(PixelAt(shot, 5 * CHIP + dx, 5 * CHIP + dy), lower,
                 "bush " + std::to_string(dx) + "," + std::to_string(dy));
      EXPECT_EQ(PixelAt(shot, 9 * CHIP + dx, 5 * CHIP + dy), cell) << dx << "," << dy;
    }
  }
}

TEST(MapSceneScreenshot, AFogAddsOrMultipliesOverTheMap) {
  // A screen-sized fog of one colour over the tiles, set by number (System
  // DB type 13) with its blend and opacity through the system values.
  const uint32_t fog = 0x3080C0;
  struct Case {
    const char* name;
    int32_t blend;
    int32_t opacity;
  } cases[] = {{"add", 1, 128}, {"multiply", 3, 200}};
  for (const Case& c : cases) {
    const std::string commands = "    cmd 121 9000061 0 0 0\n    cmd 121 9000064 " + std::to_string(c.blend) +
                                 " 0 0\n    cmd 121 9000065 " + std::to_string(c.opacity) + " 0 0\n";
    const std::string folder = MakeDescribedGame(
        std::string("mapdraw_fog_") + c.name,
        Game(20, 15, DiagonalTiles(20, 15), 0, 0, "",
             "  cell 0 0 3 0\n  cell 13 0 0 \"Fog/fog.png\"\n  cell 13 0 1 0\n  cell 13 0 2 0\n  cell 13 0 3 0\n",
             WithImages("image Data/Fog/fog.png 640 480\n  rect 0 0 640 480 0x3080C0\nend\n", RunOnce(commands))));
    const fixture::GameRunResult run = RunGame(folder, "6:fog.png", 8);
    ASSERT_EQ(run.exitStatus, 0) << c.name << run.err;
    const DecodedImage shot = ReadScreenshot(folder, "fog.png");
    ASSERT_EQ(shot.width, SCREEN_W) << c.name;
    for (int32_t y = 7; y < SCREEN_H; y += 41) {
      for (int32_t x = 3; x < SCREEN_W; x += 43) {
        const uint32_t tile = CellRgb((x / CHIP + 3 * (y / CHIP)) % 80);
        int32_t expected[3];
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t t = Channel(tile, k);
          const int32_t f = Channel(fog, k);
          // Add: the fog at its opacity on top, up to white. Multiply: the
          // tile times the fog's colour; the opacity plays no part.
          expected[k] = c.blend == 1 ? std::min(255, t + static_cast<int32_t>(std::lround(f * c.opacity / 255.0)))
                                     : static_cast<int32_t>(std::lround(t * f / 255.0));
        }
        ExpectNear(PixelAt(shot, x, y), expected,
                   std::string(c.name) + " " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
}

TEST(MapSceneScreenshot, ABigChipIsDrawnFromItsOwnImageAndAnimates) {
  // In big-chip mode the setting "tree.png=>37,0,-32/2,10" gives chip 37
  // (flag index 38: ordinary tile 5) a 2-frame image of 32 x 64 frames,
  // drawn 32 pixels up, each frame shown for 10 map frames.
  const uint32_t top[2] = {0xF01010, 0x10F010};
  const uint32_t bottom[2] = {0xF0F010, 0x1010F0};
  const std::string tree =
      "image Data/MapChip/tree.png 64 64\n  rect 0 0 32 32 0xF01010\n  rect 32 0 32 32 0x10F010\n"
      "  rect 0 32 32 32 0xF0F010\n  rect 32 32 32 32 0x1010F0\nend\n";
  const std::string commands = "    cmd 121 9000121 1 0 0\n    cmd 10001 20 \"MapChip/tree.png=>37,0,-32/2,10\"\n";
  const std::string folder =
      MakeDescribedGame("mapdraw_bigchip", Game(20, 15, "  fill 0 " + std::to_string(GROUND) + "\n  tile 0 6 6 5\n", 0,
                                                14, "", "  cell 0 0 3 0\n", WithImages(tree, RunOnce(commands))));
  const fixture::GameRunResult run = RunGame(folder, "20:a.png,30:b.png", 32);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  int32_t previous = -1;
  for (const char* name : {"a.png", "b.png"}) {
    const DecodedImage shot = ReadScreenshot(folder, name);
    ASSERT_EQ(shot.width, SCREEN_W) << name;
    const int32_t frame = PixelAt(shot, 6 * CHIP + 4, 5 * CHIP + 4) == top[1] ? 1 : 0;
    if (previous >= 0) {
      EXPECT_EQ(frame, 1 - previous) << name;
    }
    previous = frame;
    for (int32_t d = 0; d < CHIP; d += 4) {
      EXPECT_EQ(PixelAt(shot, 6 * CHIP + d, 5 * CHIP + d), top[frame]) << name << " " << d;  // over tile (6, 5)
      EXPECT_EQ(PixelAt(shot, 6 * CHIP + d, 6 * CHIP + d), bottom[frame]) << name << " " << d;
      EXPECT_EQ(PixelAt(shot, 7 * CHIP + d, 6 * CHIP + d), CellRgb(GROUND)) << name << " " << d;
      EXPECT_EQ(PixelAt(shot, 6 * CHIP + d, 7 * CHIP + d), CellRgb(GROUND)) << name << " " << d;
    }
  }
}

}  // namespace
