// The tile renderer: the three priority phases, auto-tile quarters and their
// animation, scrolling, looping, the visible range and the guarded tile
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "map/TileMapRenderer.h"
#include "platform/PlatformTest.h"
#include "tests/map/drawing/MapDrawTestSupport.h"

namespace map_draw_test {
namespace {

class TileMapDraw : public MapDrawTest {
 protected:
  // A frame's drawing starts with a fresh range.
  static void StartFrame(TileMapRenderer& tiles) {
    gSceneState.rowDrawState[0] = SCENE_NOT_COMPUTED;
    tiles.drawScrollX = gMap.scrollX / 4;
    tiles.drawScrollY = gMap.scrollY / 4;
  }
  // The centre of tile (x, y) on the screen without scroll.
  static uint32_t TileCentre(int32_t x, int32_t y) { return Pixel(x * CHIP + CHIP / 2, y * CHIP + CHIP / 2); }
};

TEST_F(TileMapDraw, EachPhaseDrawsUpToTheFirstTileAboveItAndTheNextGoesOnThere) {
  SetFlags(1, 0);
  SetFlags(2, TILE_FLAG_ROW_PRIORITY);
  SetFlags(3, TILE_FLAG_ABOVE_CHARACTERS);
  SetFlags(4, TILE_FLAG_ABOVE_CHARACTERS | TILE_FLAG_ROW_PRIORITY);  // counts as above all
  Fill(0, 1);
  Fill(1, TILE_AUTO_TILE_BASE);
  Fill(2, TILE_AUTO_TILE_BASE);
  // Tile (0, 0): below, row priority, above. Tile (1, 0): above, then below.
  // Tile (2, 1): both flags over a below tile. Tile (3, 1): row priority.
  gMap.mapData.SetTile(1, 0, 0, 2);
  gMap.mapData.SetTile(2, 0, 0, 3);
  gMap.mapData.SetTile(0, 1, 0, 3);
  gMap.mapData.SetTile(1, 1, 0, 1);
  gMap.mapData.SetTile(1, 2, 1, 4);
  gMap.mapData.SetTile(0, 3, 1, 2);
  TileMapRenderer tiles;
  StartFrame(tiles);

  tiles.Draw(0, -1);
  EXPECT_EQ(TileCentre(0, 0), Tile(1));
  EXPECT_EQ(TileCentre(1, 0), 0u);  // the walk stops at layer 0
  EXPECT_EQ(TileCentre(2, 1), Tile(1));
  EXPECT_EQ(TileCentre(3, 1), 0u);

  tiles.Draw(1, 0);  // row 0 only
  EXPECT_EQ(TileCentre(0, 0), Tile(2));
  EXPECT_EQ(TileCentre(1, 0), 0u);
  EXPECT_EQ(TileCentre(3, 1), 0u);
  tiles.Draw(1, 1);
  EXPECT_EQ(TileCentre(3, 1), Tile(2));
  EXPECT_EQ(TileCentre(2, 1), Tile(1));

  tiles.Draw(2, -1);
  EXPECT_EQ(TileCentre(0, 0), Tile(3));
  EXPECT_EQ(TileCentre(1, 0), Tile(1));  // layer 1 drawn over layer 0 at last
  EXPECT_EQ(TileCentre(2, 1), Tile(4));
  EXPECT_EQ(TileCentre(4, 2), Tile(1));
}

// An auto-tile image of 3 frames (48 x 80), half-tile cells numbered from 0
// row by row: 6 across. Quarter q of pattern p in frame s sits in half-row
// 2p (upper) or 2p + 1 (lower), column 2s (left) or 2s + 1 (right).
TEST_F(TileMapDraw, AutoTileQuartersFollowTheirPatternsAndCycleEveryTwentyFrames) {
  fixture::RgbaImage water = fixture::MakeRgbaImage(3 * CHIP, 5 * CHIP);
  fixture::FillCells(water, CHIP / 2, CHIP / 2);
  WriteImage("MapChip/water.png", water);
  gMap.autoTileImages[0] = "MapChip/water.png";
  Fill(0, 2 * TILE_AUTO_TILE_BASE + 123);  // patterns 0, 1, 2, 3
  Fill(1, TILE_AUTO_TILE_BASE);
  Fill(2, TILE_AUTO_TILE_BASE);
  TileMapRenderer tiles;
  const int32_t across = 6;
  const int32_t quarterX[4] = {4, 12, 4, 12};
  const int32_t quarterY[4] = {4, 4, 12, 12};
  const int32_t pattern[4] = {0, 1, 2, 3};
  for (const int32_t frameCounter : {0, 19, 20, 40, 59, 60}) {
    gMap.frameCounter = frameCounter;
    StartFrame(tiles);
    tiles.Draw(0, -1);
    const int32_t step = frameCounter / 20 % 3;
    for (int q = 0; q < 4; ++q) {
      const int32_t halfRow = 2 * pattern[q] + q / 2;
      const int32_t column = 2 * step + q % 2;
      EXPECT_EQ(Pixel(CHIP + quarterX[q], quarterY[q]), Rgb(fixture::CellColour(halfRow * across + column)))
          << "frame " << frameCounter << " quarter " << q;
    }
  }
}

TEST_F(TileMapDraw, TileNumbersWithoutCellsDrawNothing) {
  fixture::RgbaImage water = fixture::MakeRgbaImage(CHIP, 5 * CHIP);
  fixture::FillCells(water, CHIP / 2, CHIP / 2);
  WriteImage("MapChip/water.png", water);
  for (auto& name : gMap.autoTileImages) name = "MapChip/water.png";
  Fill(0, TILE_AUTO_TILE_BASE);
  Fill(1, TILE_AUTO_TILE_BASE);
  Fill(2, TILE_AUTO_TILE_BASE);
  gMap.mapData.SetTile(0, 0, 0, 3300000);                         // a 32nd auto-tile image: none exists
  gMap.mapData.SetTile(0, 1, 0, 2 * TILE_AUTO_TILE_BASE + 7000);  // upper-left pattern 7: past the 5 rows
  gMap.mapData.SetTile(0, 2, 0, 16);                              // past the base image's 16 cells
  gMap.mapData.SetTile(0, 3, 0, 3400000);
  // The base image has more cells than the flag table has entries.
  gMap.tileFlags.resize(40);
  gMap.mapData.SetTile(0, 0, 1, 12);
  TileMapRenderer tiles;
  StartFrame(tiles);
  tiles.Draw(0, -1);
  EXPECT_EQ(TileCentre(0, 0), 0u);
  EXPECT_EQ(Pixel(CHIP + 4, 4), 0u);
  EXPECT_EQ(Pixel(CHIP + 12, 4), Rgb(fixture::CellColour(1)));   // the other quarters are drawn
  EXPECT_EQ(Pixel(CHIP + 12, 12), Rgb(fixture::CellColour(3)));  // half-row 1, column 1
  EXPECT_EQ(TileCentre(2, 0), 0u);
  EXPECT_EQ(TileCentre(3, 0), 0u);
  EXPECT_EQ(TileCentre(0, 1), Tile(12));
}

TEST_F(TileMapDraw, ScrollMovesTheTilesAndALoopingMapRepeats) {
  MakeMap(4, 3);
  Fill(1, TILE_AUTO_TILE_BASE);
  Fill(2, TILE_AUTO_TILE_BASE);
  for (int32_t x = 0; x < 4; ++x) {
    for (int32_t y = 0; y < 3; ++y) gMap.mapData.SetTile(0, x, y, x + 4 * (y % 2));
  }
  struct Case {
    bool loop;
    int32_t scrollX, scrollY;  // pixels
  } cases[] = {{false, 5, 3}, {true, 5, 3}, {true, 40, 20}};
  for (const Case& c : cases) {
    gMap.loopX = gMap.loopY = c.loop;
    gMap.scrollX = 4 * c.scrollX;
    gMap.scrollY = 4 * c.scrollY;
    PlatformClearDrawScreen();
    TileMapRenderer tiles;
    StartFrame(tiles);
    tiles.Draw(0, -1);
    for (int32_t sy = 0; sy < SCREEN_H; sy += 5) {
      for (int32_t sx = 0; sx < SCREEN_W; sx += 5) {
        int32_t mapX = (sx + c.scrollX) / CHIP;
        int32_t mapY = (sy + c.scrollY) / CHIP;
        uint32_t expected = 0;
        if (c.loop) {
          mapX %= 4;
          mapY %= 3;
        }
        if (mapX < 4 && mapY < 3) expected = Tile(mapX + 4 * (mapY % 2));
        EXPECT_EQ(Pixel(sx, sy), expected) << "loop " << c.loop << " scroll " << c.scrollX << " at " << sx << "," << sy;
      }
    }
  }
}

TEST_F(TileMapDraw, TheVisibleRangeGrowsWithZoomOutAndStaysWithinTheLimit) {
  // At 100 % every touching tile plus one each side (and the extended
  // margin); at 50 % the half-size view shows twice as many.
  const TileRange plain = ComputeTileRange(640, 480, 32, 100, 320, 240, 1);
  EXPECT_EQ(plain.firstColumn, -1);
  EXPECT_EQ(plain.firstRow, -1);
  EXPECT_EQ(plain.lastColumn, 640 / 32 + 3);
  EXPECT_EQ(plain.lastRow, 480 / 32 + 3);
  const TileRange half = ComputeTileRange(640, 480, 32, 50, 320, 240, 1);
  EXPECT_EQ(half.firstColumn, (-50 * 320 / 32) / 50 - 2);
  EXPECT_GE(half.lastColumn - half.firstColumn + 1, 2 * (640 / 32));
  const TileRange tiny = ComputeTileRange(1280, 720, 16, 5, 640, 360, 1);
  EXPECT_EQ(tiny.lastColumn - tiny.firstColumn + 1, TILE_VISIBLE_LIMIT);
  EXPECT_EQ(tiny.lastRow - tiny.firstRow + 1, TILE_VISIBLE_LIMIT);
  // A zoom of 0 counts as 1 %.
  const TileRange zero = ComputeTileRange(640, 480, 32, 0, 320, 240, 1);
  const TileRange one = ComputeTileRange(640, 480, 32, 1, 320, 240, 1);
  EXPECT_EQ(zero.firstColumn, one.firstColumn);
  EXPECT_EQ(zero.lastRow, one.lastRow);
  const TileRange narrow = ComputeTileRange(640, 480, 32, 100, 320, 240, 0);
  EXPECT_EQ(narrow.firstColumn, -1);
  EXPECT_EQ(narrow.lastColumn, 21);
}

TEST_F(TileMapDraw, AZoomCentredAtTheRangesEndsDrawsAShortRangeAndEnds) {
  // A zoom of 1 % centred 2^31 pixels away once put both ends of the range at
  // INT32_MAX, so the walk to the last row never ended. Every range stays
  // short and its tiles' pixel places well within int32, in both modes, on
  // looping maps and far scrolls too.
  struct {
    const char* name;
    int32_t percent, centreX, centreY, scroll, bigChips, loop, scale = 1;
  } cases[] = {
      {"1 % at the lowest corner", 1, INT32_MIN, INT32_MIN, 0, 0, 0},
      {"the lowest percent, counted as 1", INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0},
      {"1 % at the highest corner", 1, INT32_MAX, INT32_MAX, 0, 0, 0},
      {"1 % at opposite ends, looping", 1, INT32_MIN, INT32_MAX, 0, 0, 1},
      {"the highest percent", INT32_MAX, INT32_MIN, INT32_MAX, 0, 0, 0},
      {"big chips at the lowest corner", 1, INT32_MIN, INT32_MIN, 0, 1, 0},
      {"big chips looping, scrolled far", 1, INT32_MAX, INT32_MIN, INT32_MIN, 1, 1},
      {"looping, scrolled far the other way", 1, INT32_MIN, INT32_MIN, INT32_MAX, 0, 1},
      {"the highest percent at scale 2", INT32_MAX, 0, 0, 0, 0, 1, 2},
      {"big chips at the highest percent at scale 3", INT32_MAX, INT32_MIN, INT32_MAX, 0, 1, 1, 3},
  };
  Fill(0, 1);
  for (const auto& c : cases) {
    for (const int32_t chip : {1, 16, 40}) {
      const TileRange range =
          ComputeTileRange(SCREEN_W, SCREEN_H, chip, std::max(1, c.percent), c.centreX, c.centreY, 1);
      for (const auto& [first, last] :
           {std::pair{range.firstColumn, range.lastColumn}, std::pair{range.firstRow, range.lastRow}}) {
        EXPECT_LE(int64_t{last} - first + 1, TILE_VISIBLE_LIMIT) << c.name << " chip " << chip;
        EXPECT_LE(std::abs(int64_t{first} * chip), int64_t{TILE_PIXEL_REACH}) << c.name << " chip " << chip;
        EXPECT_LE(std::abs(int64_t{last} * chip), int64_t{TILE_PIXEL_REACH}) << c.name << " chip " << chip;
      }
    }
    gSystem.extendedView = 1;
    gSystem.bigChipMode = c.bigChips;
    gMap.loopX = gMap.loopY = static_cast<uint8_t>(c.loop);
    gMap.zoomPercent = c.percent;
    gMap.zoomX = c.centreX;
    gMap.zoomY = c.centreY;
    gMap.scrollX = gMap.scrollY = c.scroll;
    gScreenScale = c.scale;
    TileMapRenderer tiles;
    StartFrame(tiles);
    for (const int32_t phase : {0, 1, 2}) tiles.Draw(phase, 0);
  }
}

TEST_F(TileMapDraw, ANegativeTileNumberIsReportedAndEndsTheRunWithStatusOne) {
  Fill(0, 0);
  gMap.mapData.SetTile(1, 2, 1, -5);
  const std::string log = gGameFolder + "Game_ErrorLog.txt";
  EXPECT_EXIT(
      {
        gSceneState.runState = RUN_STATE_RUNNING;
        SetErrorRecording(false);
        PlatformTestSettings settings;
        settings.dismissErrors = true;
        PlatformSetTestSettings(settings);
        std::filesystem::current_path(gGameFolder);
        TileMapRenderer tiles;
        StartFrame(tiles);
        tiles.Draw(0, -1);
      },
      testing::ExitedWithCode(1), "");
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("-5"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace map_draw_test
