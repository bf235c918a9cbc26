// The map scene's vertical offset that orders characters and row-priority
// tiles: the scroll brought into one map height by the tile draw mode.
#include <gtest/gtest.h>

#include "app/CharacterDrawOrder.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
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

}  // namespace
