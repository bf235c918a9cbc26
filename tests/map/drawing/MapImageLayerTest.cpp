// The distant view and the fog: fog blends, the wrap drawing by the offset,
// offsets that stay within one image whatever the scroll, and names from
// system strings that could leave the game folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/Game_Database.h"
#include "map/MapImageLayer.h"
#include "tests/map/drawing/MapDrawTestSupport.h"

namespace map_draw_test {
namespace {

class MapImageLayerDraw : public MapDrawTest {};

constexpr uint32_t BACKGROUND = 0x283C50;  // (40, 60, 80)
constexpr uint32_t FOG = 0x643214;         // (100, 50, 20)

uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

TEST_F(MapImageLayerDraw, TheFogAddsOrMultipliesAtItsOpacity) {
  WriteImage("Fog/fog.png", fixture::MakeRgbaImage(SCREEN_W, SCREEN_H, 0xFF000000u | FOG));
  struct Case {
    int32_t blend;
    int32_t opacity;
  } cases[] = {{1, 255}, {1, 128}, {3, 255}, {0, 128}};
  for (const Case& c : cases) {
    gSystem.systemTextB = "Fog/fog.png";
    gSceneState.requests.fogChanged = true;
    gSystem.fogBlendMode = c.blend;
    gSystem.fogOpacity = c.opacity;
    FogLayer fog;
    fog.Init();
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, SCREEN_W, SCREEN_H, BACKGROUND, 1);
    fog.Draw();
    EXPECT_EQ(gSystem.fogNumber, -2);
    const uint32_t got = Pixel(30, 20);
    for (const int shift : {16, 8, 0}) {
      const double b = Channel(BACKGROUND, shift);
      const double f = Channel(FOG, shift);
      const double a = c.opacity / 255.0;
      const double expected = c.blend == 1   ? std::min(255.0, b + f * a)
                              : c.blend == 3 ? b * f / 255.0
                                             : f * a + b * (1 - a);
      EXPECT_NEAR(static_cast<double>(Channel(got, shift)), expected, 1.5) << "blend " << c.blend << " " << shift;
    }
  }
}

// An image of 8-pixel stripes, stripe i in CellColour(i): shifted by 5
// pixels, screen column 5 shows stripe 0 and column 4 the image's last one.
TEST_F(MapImageLayerDraw, TheImageIsDrawnShiftedByItsOffsetWithWrapAround) {
  fixture::RgbaImage stripes = fixture::MakeRgbaImage(SCREEN_W, SCREEN_H);
  fixture::FillCells(stripes, 8, SCREEN_H);
  WriteImage("View/far.png", stripes);
  gSystem.systemTextA = "View/far.png";
  gSceneState.requests.distantViewChanged = true;
  DistantViewLayer view;
  view.Init();
  view.Draw();
  ASSERT_GE(view.imageSlot, 0);
  view.offsetX = 5 * 8;
  view.offsetY = 0;
  PlatformClearDrawScreen();
  view.Draw();
  EXPECT_EQ(Pixel(5, 10), Rgb(fixture::CellColour(0)));
  EXPECT_EQ(Pixel(4, 10), Rgb(fixture::CellColour(7)));
  EXPECT_EQ(Pixel(13, 10), Rgb(fixture::CellColour(1)));
}

TEST_F(MapImageLayerDraw, OffsetsStayWithinOneImageForAnyScrollAndSpeed) {
  WriteImage("View/far.png", fixture::MakeRgbaImage(SCREEN_W, SCREEN_H, 0xFF102030));
  // Speeds -7 and -3 eighths, parallax divisor 1, read from the file text.
  gSystem.systemTextA = "View/far.png\n-7\n-3\n1";
  gSceneState.requests.distantViewChanged = true;
  DistantViewLayer view;
  view.Init();
  view.Draw();
  ASSERT_GE(view.imageSlot, 0);
  EXPECT_EQ(gSystem.systemTextA, "View/far.png");
  EXPECT_EQ(gSystem.distantViewParallax, 1);
  for (const int32_t scroll : {0, 4000, 123457, -999}) {
    gMap.scrollX = scroll;
    gMap.scrollY = scroll / 3;
    for (int32_t frame = 0; frame < 500; ++frame) {
      view.Update();
      ASSERT_GE(view.offsetX, 0);
      ASSERT_LT(view.offsetX, SCREEN_W * 8);
      ASSERT_GE(view.offsetY, 0);
      ASSERT_LT(view.offsetY, SCREEN_H * 8);
      ASSERT_GT(view.positionX, -SCREEN_W * 8);
      ASSERT_LT(view.positionX, SCREEN_W * 8);
    }
  }
  // Parallax 1 follows the map: a map scroll of 4 quarter pixels (one pixel)
  // moves the layer by 8 eighths, less its own speed.
  gMap.scrollX = 400;
  view.Update();
  const int32_t before = view.offsetX;
  gMap.scrollX = 404;
  view.Update();
  EXPECT_EQ((before - view.offsetX + SCREEN_W * 8) % (SCREEN_W * 8), 8 + 7);
}

TEST_F(MapImageLayerDraw, ANameThatLeavesTheGameFolderIsNotLoaded) {
  ASSERT_TRUE(fixture::WriteFixtureFile(gGameFolder, "secret.png",
                                        fixture::EncodePng(fixture::MakeRgbaImage(SCREEN_W, SCREEN_H, 0xFFFFFFFF))));
  for (const char* name : {"../secret.png", "/etc/passwd"}) {
    TakeRecordedErrors();
    gSystem.systemTextA = name;
    gSceneState.requests.distantViewChanged = true;
    DistantViewLayer view;
    view.Init();
    PlatformClearDrawScreen();
    view.Draw();
    EXPECT_LT(view.imageSlot, 0) << name;
    EXPECT_EQ(Pixel(10, 10), 0u) << name;
    EXPECT_EQ(TakeRecordedErrors().size(), 1u) << name;
  }
}

TEST_F(MapImageLayerDraw, TheSameNumberIsNotLoadedAgainAndMinusOneEmptiesTheLayer) {
  WriteImage("View/far.png", fixture::MakeRgbaImage(SCREEN_W, SCREEN_H, 0xFF102030));
  gSystemDatabase.SetTypeCount(14);
  gSystemDatabase.SetDataCount(13, 1);
  gSystemDatabase.SetString(13, 0, 0, "View/far.png");
  gSystem.distantViewNumber = 0;
  DistantViewLayer view;
  view.Init();
  view.Draw();
  ASSERT_GE(view.imageSlot, 0);
  EXPECT_EQ(gSystem.systemTextA, "View/far.png");
  view.offsetX = 16;
  view.Draw();
  EXPECT_EQ(view.offsetX, 16);  // not loaded again: the offset stays
  gSystem.distantViewNumber = -1;
  PlatformClearDrawScreen();
  view.Draw();
  EXPECT_LT(view.imageSlot, 0);
  EXPECT_EQ(gSystem.systemTextA, "");
  EXPECT_EQ(Pixel(10, 10), 0u);
}

}  // namespace
}  // namespace map_draw_test
