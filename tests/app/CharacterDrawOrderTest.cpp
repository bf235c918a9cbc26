// The map scene's vertical offset that orders characters and row-priority
// tiles: the scroll brought into one map height by the tile draw mode.
#include <gtest/gtest.h>

#include "app/CharacterDrawOrder.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "map/TileMapRenderer.h"
#include "support/RuntimeReset.h"

namespace {

TEST(CharacterDrawOrder, SceneOffsetWrapsByTheTileDrawMode) {
  // A 15-row map of 16-pixel chips (240 pixels high) on a 240-pixel screen;
  // the scroll counts quarter pixels.
  struct {
    const char* name;
    int32_t drawMode;
    int32_t scrollPixels;
    int32_t offset;
  } cases[] = {
      {"default mode, a scroll above the map wraps in", 0, -10, 230},
      {"default mode, a scroll past one height wraps back", 0, 250, 10},
      {"default mode, a scroll within the map stays", 0, 100, 100},
      {"big chips, past the last screen's top goes back a height", 1, 100, -140},
      {"big chips, a scroll above the map stays", 1, -10, -10},
      {"another mode keeps the remainder", 2, -10, -10},
  };
  const RestoreRuntimeState restore;
  for (const auto& c : cases) {
    ResetRuntimeState();
    gChipSize = 16;
    gScreenHeight = 240;
    gMap.mapData.header.height = 15;
    gSystem.bigChipMode = c.drawMode;
    gMap.scrollY = c.scrollPixels * 4;
    EXPECT_EQ(MapSceneScrollOffset(), c.offset) << c.name;
  }
}

TEST(CharacterDrawOrder, AZoomCentredFarBelowTheMapKeepsTheWalkShort) {
  // The zoom's centre 2e9 pixels down puts the first tile row drawn some
  // hundred million rows above the screen; the walk still visits only the
  // buckets on screen and names no map row above the map.
  struct {
    const char* name;
    int32_t chip, percent, bigChipMode, loopY;
  } cases[] = {
      {"extended view", 32, 50, 0, 0},
      {"extended view of 16-pixel chips, looping", 16, 1, 0, 1},
      {"big chips", 40, 50, 1, 1},
  };
  const RestoreRuntimeState restore;
  for (const auto& c : cases) {
    ResetRuntimeState();
    gChipSize = c.chip;
    gScreenHeight = 480;
    gMap.mapData.header.height = 15;
    gMap.loopY = static_cast<uint8_t>(c.loopY);
    gMap.zoomPercent = c.percent;
    gSystem.extendedView = 1;
    gSystem.bigChipMode = c.bigChipMode;
    gSceneState.rowDrawState[1] = ComputeTileRange(640, 480, c.chip, c.percent, 320, 2'000'000'000, 1).firstRow;
    CharacterDrawOrder order;
    order.Build();
    for (const auto& band : order.bands) EXPECT_LE(band.size(), 100'000u) << c.name;
    int32_t entries = 0;
    for (int32_t entry = order.Next(0); entry != DRAW_ENTRY_END && entries < 100'000; entry = order.Next(0)) {
      ++entries;
      if (entry > DRAW_ENTRY_TILE_ROW) continue;
      EXPECT_GE(DRAW_ENTRY_TILE_ROW - entry, 0) << c.name;
    }
    EXPECT_LT(entries, 100'000) << c.name;
  }
}

TEST(CharacterDrawOrder, AMapTallerThanThePixelRangeStillOrdersThePlayer) {
  // A height no map file gives any more, set by hand: the map's pixel height
  // and its drawing rows are held at the int32 range's end.
  const RestoreRuntimeState restore;
  ResetRuntimeState();
  gChipSize = 32;
  gScreenHeight = 480;
  gMap.mapData.header.height = 1 << 28;
  gMap.scrollY = 100 * 4;
  gSystem.extendedView = 0;
  gSystem.bigChipMode = 0;
  EXPECT_EQ(MapSceneScrollOffset(), 100);
  CharacterDrawOrder order;
  order.Build();
  bool playerOrdered = false;
  int32_t entries = 0;
  for (int32_t entry = order.Next(0); entry != DRAW_ENTRY_END && entries < 100'000; entry = order.Next(0)) {
    ++entries;
    playerOrdered = playerOrdered || entry == DRAW_ENTRY_PLAYER;
  }
  EXPECT_TRUE(playerOrdered);
}

}  // namespace
