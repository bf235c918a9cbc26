#pragma once
// The map scene's drawing records on a small screen: 16-pixel chips, a
// 64 x 48 back buffer, a game folder whose PNGs the tests write, and a map in
// memory. Images are cut into cells coloured by fixture::CellColour, so a
// pixel tells which cell was drawn.
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "tests/support/RuntimeStateTest.h"
#include "tools/fixture/PngWriter.h"
#include "tools/fixture/TempFolder.h"

namespace map_draw_test {

constexpr int32_t CHIP = 16;
constexpr int32_t SCREEN_W = 64;
constexpr int32_t SCREEN_H = 48;
constexpr int32_t FLAG_TABLE_SIZE = 64;
// The base tile image: 8 x 2 tiles, tile n in CellColour(n).
constexpr const char* BASE_IMAGE = "MapChip/base.png";

inline uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class MapDrawTest : public RuntimeStateTest {
 protected:
  MapDrawTest() : temp_("mapdraw_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())) {}

  void SetUp() override {
    RuntimeStateTest::SetUp();
    gChipSize = CHIP;
    gScreenWidth = SCREEN_W;
    gScreenHeight = SCREEN_H;
    gGameFolder = temp_.Path() + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    gDataFromArchive = 0;
    ClearGraphicCache();
    SetErrorRecording(true);
    PlatformResizeBackBuffer(SCREEN_W, SCREEN_H);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    PlatformClearDrawScreen();
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformSetDrawBright(255, 255, 255);
    fixture::RgbaImage base = fixture::MakeRgbaImage(8 * CHIP, 2 * CHIP);
    fixture::FillCells(base, CHIP, CHIP);
    WriteImage(BASE_IMAGE, base);
    MakeMap(8, 6);
  }

  void TearDown() override {
    SetErrorRecording(false);
    ClearGraphicCache();
  }

  void WriteImage(const std::string& pathInData, const fixture::RgbaImage& image) {
    ASSERT_TRUE(fixture::WriteFixtureFile(temp_.Path(), "Data/" + pathInData, fixture::EncodePng(image)));
  }

  // A map of empty cells over the base image, with no flags set.
  static void MakeMap(int32_t width, int32_t height) {
    gMap.mapId = 1;
    gMap.mapData.header.width = width;
    gMap.mapData.header.height = height;
    gMap.mapData.RebuildLayers();
    gMap.tileFlags.assign(FLAG_TABLE_SIZE, 0);
    gMap.tileTags.assign(FLAG_TABLE_SIZE, 0);
    gMap.baseTileImage = BASE_IMAGE;
    gMap.events.reserve(16);
  }

  static void Fill(int32_t layer, int32_t tile) {
    auto& cells = gMap.mapData.layers[static_cast<size_t>(layer)];
    cells.assign(cells.size(), tile);
  }

  static void SetFlags(int32_t tile, int32_t flags) { gMap.tileFlags[static_cast<size_t>(tile + 32)] = flags; }

  static uint32_t Pixel(int32_t x, int32_t y) {
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    return Rgb(view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)]);
  }

  static uint32_t Tile(int32_t n) { return Rgb(fixture::CellColour(n)); }

 private:
  fixture::TempFolder temp_;
};

}  // namespace map_draw_test
