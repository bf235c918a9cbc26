// The variable operation+ on what the map's drawing made: the sheet counts of
// a character's sprite and the auto-tile details of the tile renderer.
#include "interpreter/InterpreterTestSupport.h"

#include "data/Game_BasicData.h"
#include "map/CharacterSprite.h"
#include "map/Game_Event.h"
#include "map/TileMapRenderer.h"
#include "tests/map/drawing/MapDrawTestSupport.h"

namespace {

using map_draw_test::CHIP;

constexpr int32_t KIND_CHARACTER = 1;
constexpr int32_t KIND_POSITION = 2;
constexpr int32_t FLAG_CELLS = 0x20;
constexpr int32_t EVENT_ID = 4;

Game_EventCommand Query(int32_t dest, int32_t kind, int32_t a3, int32_t a4, int32_t field, int32_t flags = 0) {
  return Line(124, {dest, flags | (kind << 12) | (field << 16), a3, a4});
}

class VariableExDrawn : public map_draw_test::MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 310;
    gBasicData.textIsUtf8 = 1;
    Fill(1, TILE_AUTO_TILE_BASE);
    Fill(2, TILE_AUTO_TILE_BASE);
  }
  void TearDown() override {
    for (Game_Event& event : gMap.events) event.sprite = nullptr;
    MapDrawTest::TearDown();
  }

  // A sheet of columns x rows cells of one chip each.
  void WriteSheet(const std::string& name, int32_t columns, int32_t rows) {
    WriteImage(name, fixture::MakeRgbaImage(columns * CHIP, rows * CHIP));
  }
};

TEST_F(VariableExDrawn, SheetCountsComeFromTheCharacterSprite) {
  WriteSheet("CharaChip/plain.png", 3, 4);
  WriteSheet("CharaChip/standT.png", 4, 4);
  WriteSheet("CharaChip/walkTX.png", 6, 4);
  WriteSheet("CharaChip/eight.png", 6, 4);
  WriteSheet("CharaChip/five.png", 5, 4);
  WriteSheet("CharaChip/big$.png", 1, 2);
  Game_Event event;
  event.id = EVENT_ID;
  event.x = event.y = 2;
  event.drawX = event.drawY = 2 * CHIP * 2;
  gMap.events.push_back(event);
  Game_Event& shown = gMap.events.back();
  InterpreterWorld world(
      {{Query(VARIABLE, KIND_CHARACTER, EVENT_ID, 18, 0), Query(VARIABLE + 1, KIND_CHARACTER, EVENT_ID, 19, 0),
        Query(VARIABLE + 2, KIND_CHARACTER, EVENT_ID, 20, 0)}});
  // Fields 18, 19, 20: cells per sheet row, direction rows, the cell shown
  // (numbered from 1, row by row; the rows are down, left, right, up).
  struct Case {
    const char* name;
    int32_t tile;
    uint8_t eight;
    int32_t patterns;  // basic-data option byte 7
    int16_t direction;
    int16_t pattern;
    int32_t columns, rows, cell;
  };
  const Case cases[] = {
      {"CharaChip/plain.png", -1, 0, 3, DIR_LEFT, 2, 3, 4, 1 * 3 + 2 + 1},
      {"CharaChip/standT.png", -1, 0, 3, DIR_RIGHT, 1, 4, 4, 2 * 4 + 1},   // standing: the first cell
      {"CharaChip/walkTX.png", -1, 0, 3, DIR_UP, 1, 6, 4, 3 * 6 + 1 + 1},  // standing patterns first
      {"CharaChip/eight.png", -1, 1, 3, DIR_DOWN_LEFT, 0, 6, 4, 3 + 1},    // diagonals in the right half
      {"CharaChip/five.png", -1, 0, 5, DIR_DOWN, 4, 5, 4, 4 + 1},
      {"CharaChip/big$.png", -1, 0, 3, DIR_LEFT, 2, 1, 4, 1},     // one cell, the whole image
      {"", 5, 0, 3, DIR_DOWN, 0, 1, 1, 5 + 1},                    // a tile: its cell of the base image
      {"CharaChip/missing.png", -1, 0, 3, DIR_DOWN, 0, 0, 0, 0},  // no graphic, no sprite
  };
  for (const Case& c : cases) {
    gBasicData.options[BASIC_OPTION_ANIMATION_PATTERNS] = static_cast<uint8_t>(c.patterns);
    shown.SetGraphic(c.name);
    shown.tileGraphic = c.tile;
    shown.eightDirectionSheet = c.eight;
    shown.direction = c.direction;
    shown.pattern = c.pattern;
    shown.sprite = nullptr;
    const CharacterSprite sprite(&shown);
    world.Run(0);
    EXPECT_EQ(world.Number(VARIABLE), c.columns) << c.name << " " << c.tile;
    EXPECT_EQ(world.Number(VARIABLE + 1), c.rows) << c.name << " " << c.tile;
    EXPECT_EQ(world.Number(VARIABLE + 2), c.cell) << c.name << " " << c.tile;
    shown.sprite = nullptr;
  }
  TakeRecordedErrors();
}

// Two auto-tiles: chip 1 (image 0, 3 frames) and chip 20 (image 19, 2 frames),
// at frame counter 50, animation step 2.
TEST_F(VariableExDrawn, AutoTileDetailsComeFromTheTileRenderer) {
  WriteImage("MapChip/water.png", fixture::MakeRgbaImage(3 * CHIP, 5 * CHIP));
  WriteImage("MapChip/lava.png", fixture::MakeRgbaImage(2 * CHIP, 5 * CHIP));
  gMap.autoTileImages[0] = "MapChip/water.png";
  gMap.autoTileImages[19] = "MapChip/lava.png";
  gMap.frameCounter = 50;
  // Tile (1, 1): water (patterns 0 1 2 3) under an ordinary chip. Tile (2, 1):
  // lava (patterns 1 0 4 0) over water. Tile (3, 1): ordinary chips only.
  gMap.mapData.SetTile(0, 1, 1, 2 * TILE_AUTO_TILE_BASE + 123);
  gMap.mapData.SetTile(1, 1, 1, 3);
  gMap.mapData.SetTile(0, 2, 1, 2 * TILE_AUTO_TILE_BASE + 4444);
  gMap.mapData.SetTile(1, 2, 1, 21 * TILE_AUTO_TILE_BASE + 1040);
  struct Case {
    int32_t x, y, flags, field, expected;
  };
  // The image cell a quarter draws: frame s of F, K = 2s; upper-left
  // K + 4Fa + 1, upper-right K + 4Fb + 2, lower-left K + 2F(2c + 1) + 1,
  // lower-right K + 2F(2d + 1) + 2.
  const Case cases[] = {
      {1, 1, 0, 11, 123 + 1111},      // all four patterns plus 1
      {3, 3, FLAG_CELLS, 11, 3 + 1},  // the lower-right quarter's pattern
      {1, 1, 0, 12, 2 % 3 + 1},       // the frame shown
      {1, 1, 0, 13, 3},               // frames
      {1, 1, 0, 14, -1},              // image cells need a quarter
      {3, 3, FLAG_CELLS, 14, 4 + 2 * 3 * 7 + 2},
      {2, 3, FLAG_CELLS, 14, 4 + 2 * 3 * 5 + 1},
      {1, 1, 0, 15, 3 * 20},       // frames times the frame ticks
      {1, 1, 0, 16, 1},            // the chip
      {2, 1, 0, 11, 1040 + 1111},  // the topmost auto-tile: lava
      {4, 2, FLAG_CELLS, 11, 1 + 1},
      {2, 1, 0, 12, 2 % 2 + 1},
      {2, 1, 0, 13, 2},
      {4, 2, FLAG_CELLS, 14, 0 + 4 * 2 * 1 + 1},
      {5, 2, FLAG_CELLS, 14, 0 + 4 * 2 * 0 + 2},
      {2, 1, 0, 15, 2 * 20},
      {2, 1, 0, 16, 20},
      {-7, 1, 0, 11, 123 + 1111},  // wrapped into the map like the chip fields
      {3, 1, 0, 11, -1},           // no auto-tile
      {3, 1, 0, 16, -1},
  };
  Commands lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    lines.push_back(Query(VARIABLE + static_cast<int32_t>(i), KIND_POSITION, c.x, c.y, c.field, c.flags));
  }
  InterpreterWorld world({lines});
  world.Run(0);
  // Before the map has been drawn there is no renderer to ask.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(world.Number(VARIABLE + static_cast<int32_t>(i)), -1);

  TileMapRenderer tiles;
  gSceneState.rowDrawState[0] = SCENE_NOT_COMPUTED;
  tiles.Draw(0, -1);
  world.Run(0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(world.Number(VARIABLE + static_cast<int32_t>(i)), c.expected)
        << "(" << c.x << ", " << c.y << ") flags " << c.flags << " field " << c.field;
  }
  // Older data gives chips 16 to 31 back as -1.
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 229;
  world.Run(0);
  EXPECT_EQ(world.Number(VARIABLE + 16), -1);
  EXPECT_EQ(world.Number(VARIABLE + 8), 1);
}

}  // namespace
