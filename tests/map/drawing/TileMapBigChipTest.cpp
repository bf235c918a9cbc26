// Big-chip mode of the tile renderer: chip images by flag-table index with
// their frames, waits, offsets and sizes, the shifted priorities, the empty
// tiles and their table; and the size checks of the tile-set images.
#include <gtest/gtest.h>

#include "catalogue/MessageCatalogue.h"
#include "core/text/FormatText.h"
#include "map/TileMapRenderer.h"
#include "tests/map/drawing/MapDrawTestSupport.h"

namespace map_draw_test {
namespace {

// Two frames side by side, each 16 x 32: an upper and a lower colour per
// frame, none of them a colour of the base image's cells.
constexpr const char* TREE = "MapChip/tree.png";
constexpr uint32_t FRAME_TOP[2] = {0xF01010, 0x10F010};
constexpr uint32_t FRAME_BOTTOM[2] = {0xF0F010, 0x1010F0};
constexpr const char* ROCK = "MapChip/rock.png";
constexpr uint32_t ROCK_COLOUR = 0xF010F0;

class TileMapBigChip : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    fixture::RgbaImage tree = fixture::MakeRgbaImage(2 * CHIP, 2 * CHIP);
    for (int32_t f = 0; f < 2; ++f) {
      fixture::FillRect(tree, f * CHIP, 0, CHIP, CHIP, 0xFF000000u | FRAME_TOP[f]);
      fixture::FillRect(tree, f * CHIP, CHIP, CHIP, CHIP, 0xFF000000u | FRAME_BOTTOM[f]);
    }
    WriteImage(TREE, tree);
    fixture::RgbaImage rock = fixture::MakeRgbaImage(CHIP, CHIP);
    fixture::FillRect(rock, 0, 0, CHIP, CHIP, 0xFF000000u | ROCK_COLOUR);
    WriteImage(ROCK, rock);
    gSystem.bigChipMode = 1;
    Fill(0, 1);
    Fill(1, TILE_AUTO_TILE_BASE);
    Fill(2, TILE_AUTO_TILE_BASE);
  }

  // The entry of flag-table index as the system-extension command leaves it.
  static void SetBigChip(size_t index, const std::string& image, int32_t x, int32_t y, int32_t frames, int32_t wait) {
    if (gSystem.bigChipImages.size() <= index) {
      gSystem.bigChipImages.resize(index + 1);
      for (size_t list : {SYSTEM_BIG_CHIP_X, SYSTEM_BIG_CHIP_Y, SYSTEM_BIG_CHIP_FRAMES, SYSTEM_BIG_CHIP_WAIT}) {
        gSystem.bigChipValues[list].resize(index + 1);
      }
    }
    gSystem.bigChipImages[index] = image;
    gSystem.bigChipValues[SYSTEM_BIG_CHIP_X][index] = x;
    gSystem.bigChipValues[SYSTEM_BIG_CHIP_Y][index] = y;
    gSystem.bigChipValues[SYSTEM_BIG_CHIP_FRAMES][index] = frames;
    gSystem.bigChipValues[SYSTEM_BIG_CHIP_WAIT][index] = wait;
  }

  static void DrawFrame(TileMapRenderer& tiles, int32_t phase) {
    gSceneState.rowDrawState[0] = SCENE_NOT_COMPUTED;
    tiles.drawScrollX = gMap.scrollX / 4;
    tiles.drawScrollY = gMap.scrollY / 4;
    tiles.Draw(phase, -1);
  }
};

TEST_F(TileMapBigChip, AChipIsDrawnFromItsFrameAtItsOffsetOverTheCellsAroundIt) {
  // Ordinary tile 5 has flag-table index 5 + 33 in big-chip mode. Its chip,
  // 16 x 32, is drawn at cell (1, 2) moved by (4, -16): x 20..36, y 16..48.
  SetBigChip(5 + 33, TREE, 4, -CHIP, 2, 3);
  gMap.mapData.SetTile(1, 1, 2, 5);
  TileMapRenderer tiles;
  for (const int32_t frameCounter : {0, 2, 3, 5, 6, 9}) {
    gMap.frameCounter = frameCounter;
    PlatformClearDrawScreen();
    DrawFrame(tiles, 0);
    const int32_t frame = frameCounter / 3 % 2;
    EXPECT_EQ(Pixel(21, 17), FRAME_TOP[frame]) << frameCounter;
    EXPECT_EQ(Pixel(35, 31), FRAME_TOP[frame]) << frameCounter;  // over cell (2, 1), drawn before it
    EXPECT_EQ(Pixel(21, 33), FRAME_BOTTOM[frame]) << frameCounter;
    EXPECT_EQ(Pixel(31, 47), FRAME_BOTTOM[frame]) << frameCounter;
    EXPECT_EQ(Pixel(33, 40), Tile(1)) << frameCounter;  // cell (2, 2) is drawn after it
    EXPECT_EQ(Pixel(19, 40), Tile(1)) << frameCounter;  // left of the offset: cell (1, 2) layer 0
  }
  // The image's size goes back into the size list.
  ASSERT_GT(gSystem.bigChipValues[SYSTEM_BIG_CHIP_SIZE].size(), size_t{5 + 33});
  EXPECT_EQ(gSystem.bigChipValues[SYSTEM_BIG_CHIP_SIZE][5 + 33], 2 * CHIP * 10000 + 2 * CHIP);
}

TEST_F(TileMapBigChip, PrioritiesAndChipsGoByTheShiftedFlagIndex) {
  // Auto-tile 3 (numbers 300000..) has index 3; ordinary tile 6 has 39.
  SetBigChip(3, ROCK, 0, 0, 1, 1);
  SetBigChip(6 + 32, TREE, 0, 0, 2, 1);  // the unshifted index of tile 6: not its chip
  gMap.tileFlags[3] = TILE_FLAG_ABOVE_CHARACTERS;
  gMap.tileFlags[6 + 32] = TILE_FLAG_ABOVE_CHARACTERS;  // likewise not its priority
  gMap.mapData.SetTile(1, 0, 0, 3 * TILE_AUTO_TILE_BASE + 1234);
  gMap.mapData.SetTile(1, 1, 0, 6);
  gMap.mapData.SetTile(1, 2, 0, 7);
  gMap.tileFlags[7 + 33] = TILE_FLAG_ROW_PRIORITY;
  TileMapRenderer tiles;
  DrawFrame(tiles, 0);
  EXPECT_EQ(Pixel(8, 8), Tile(1));   // the auto-tile waits for phase 2
  EXPECT_EQ(Pixel(24, 8), Tile(6));  // from the base image: index 39 has no chip
  EXPECT_EQ(Pixel(40, 8), Tile(1));
  tiles.Draw(1, 0);
  EXPECT_EQ(Pixel(40, 8), Tile(7));
  tiles.Draw(2, -1);
  EXPECT_EQ(Pixel(8, 8), ROCK_COLOUR);
  EXPECT_EQ(Pixel(24, 8), Tile(6));
}

TEST_F(TileMapBigChip, EmptyTilesAreSkippedAndTheTableFollowsTheLayersAndTheScroll) {
  // Index 1 (the empty auto-tile) and index 0 with chips and "above" flags:
  // 100000 and 104444 never ask for either, other empty-tile patterns do.
  SetBigChip(1, ROCK, 0, 0, 1, 1);
  gMap.tileFlags[0] = gMap.tileFlags[1] = TILE_FLAG_ABOVE_CHARACTERS;
  gMap.mapData.SetTile(1, 0, 0, TILE_AUTO_TILE_BASE + 4444);
  gMap.mapData.SetTile(1, 1, 0, TILE_AUTO_TILE_BASE + 1);
  gMap.mapData.SetTile(0, 2, 0, TILE_AUTO_TILE_BASE);
  TileMapRenderer tiles;
  DrawFrame(tiles, 0);
  EXPECT_EQ(Pixel(8, 8), Tile(1));
  EXPECT_EQ(Pixel(24, 8), Tile(1));  // stops at layer 1 in phase 0
  EXPECT_EQ(Pixel(40, 8), 0u);
  tiles.Draw(2, -1);
  EXPECT_EQ(Pixel(8, 8), Tile(1));
  EXPECT_EQ(Pixel(24, 8), ROCK_COLOUR);

  // A tile command fills the empty cell and marks the layers changed.
  gMap.mapData.SetTile(0, 2, 0, 3);
  gSceneState.requests.autoTileCacheInvalid = true;
  DrawFrame(tiles, 0);
  EXPECT_EQ(Pixel(40, 8), Tile(3));
  EXPECT_FALSE(gSceneState.requests.autoTileCacheInvalid);

  // A scroll of one tile: the table is made for the new window.
  gMap.mapData.SetTile(0, 3, 1, TILE_AUTO_TILE_BASE);
  DrawFrame(tiles, 0);
  gMap.mapData.SetTile(0, 3, 1, 4);
  gMap.scrollX = 4 * CHIP;
  gMap.scrollY = 4 * CHIP;
  PlatformClearDrawScreen();
  DrawFrame(tiles, 0);
  EXPECT_EQ(Pixel(40, 8), Tile(4));
}

TEST_F(TileMapBigChip, ChipImagesThatCannotLoadLeaveTheTileSetDrawing) {
  SetBigChip(5 + 33, "MapChip/missing.png", 0, 0, 1, 1);
  SetBigChip(6 + 33, "../outside.png", 0, 0, 1, 1);
  gMap.mapData.SetTile(1, 0, 0, 5);
  gMap.mapData.SetTile(1, 1, 0, 6);
  TakeRecordedErrors();
  TileMapRenderer tiles;
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);  // the missing file; the path outside is refused unread
  EXPECT_NE(reports[0].location.find("missing.png"), std::string::npos) << reports[0].location;
  EXPECT_EQ(tiles.bigChipSlots[6 + 33], -1);
  DrawFrame(tiles, 0);
  EXPECT_EQ(Pixel(8, 8), Tile(5));
  EXPECT_EQ(Pixel(24, 8), Tile(6));
}

TEST_F(TileMapBigChip, TileSetImagesOfTheWrongSizeAreReportedAndStillDrawn) {
  gSystem.bigChipMode = 0;
  const std::string base =
      MessageCatalogue::Translate(u"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル");
  const std::string small = MessageCatalogue::Translate(
      u"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)");
  struct Case {
    int32_t baseWidth;
    int32_t autoWidth, autoHeight;
    std::vector<std::string> expected;  // the messages, in order
  } cases[] = {
      {8 * CHIP, CHIP, 5 * CHIP, {}},
      {7 * CHIP, 3 * CHIP, 5 * CHIP, {FormatText(base.c_str(), 8 * CHIP, 7 * CHIP)}},
      {8 * CHIP,
       CHIP / 2,
       5 * CHIP,
       {FormatText(small.c_str(), "MapChip/water.png", CHIP / 2, 5 * CHIP, CHIP, 5 * CHIP)}},
      {8 * CHIP, CHIP, 4 * CHIP, {FormatText(small.c_str(), "MapChip/water.png", CHIP, 4 * CHIP, CHIP, 5 * CHIP)}},
  };
  for (const Case& c : cases) {
    ClearGraphicCache();
    fixture::RgbaImage baseImage = fixture::MakeRgbaImage(c.baseWidth, 2 * CHIP);
    fixture::FillCells(baseImage, CHIP, CHIP);
    WriteImage(BASE_IMAGE, baseImage);
    fixture::RgbaImage water = fixture::MakeRgbaImage(c.autoWidth, c.autoHeight);
    fixture::FillCells(water, CHIP / 2, CHIP / 2);
    WriteImage("MapChip/water.png", water);
    gMap.autoTileImages[0] = "MapChip/water.png";
    TakeRecordedErrors();
    TileMapRenderer tiles;
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    ASSERT_EQ(reports.size(), c.expected.size()) << c.baseWidth << " " << c.autoWidth << "x" << c.autoHeight;
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].message, c.expected[i]);
      EXPECT_EQ(reports[i].location, MessageCatalogue::Translate(u"このままでは強制終了の可能性があります。"));
      EXPECT_EQ(reports[i].detail,
                MessageCatalogue::Translate(u"「タイルセット設定」で適切なタイル用ファイルを選択してください"));
    }
    // Drawing goes on with what loaded.
    PlatformClearDrawScreen();
    DrawFrame(tiles, 0);
    EXPECT_EQ(Pixel(8, 8), Tile(1));
  }
}

}  // namespace
}  // namespace map_draw_test
