// Tile passability through CanMove: the side bits and their column parity,
// the layer walk with its look-through bit, quarter mode, the map's edges and
// tall characters. The tile under test is tile (2, 2): cells 4 and 5 across
// and down.
#include "map/MapTestSupport.h"

namespace {

using map_test::MapTest;

constexpr int32_t WALL = 1;
constexpr int32_t UPPER = 2;

struct PassCase {
  const char* name;
  int32_t flags;       // tile (2, 2) on layer 0
  int32_t upperFlags;  // when not 0, tile (2, 2) on layer 2 with these flags
  int32_t x, y, dir;
  int32_t stepSize;
  bool tall;
  bool expected;
};

class Passability : public MapTest {};

TEST_F(Passability, CanMoveFollowsTheFlagTable) {
  const PassCase cases[] = {
      // Right side blocked: crossing the right edge from either parity.
      {"right_blocked_from_even_column", 0x04, 0, 4, 3, DIR_RIGHT, 1, false, false},
      {"right_blocked_from_odd_column_tests_left_cell", 0x04, 0, 5, 3, DIR_RIGHT, 1, false, false},
      {"right_blocked_entered_from_the_left", 0x04, 0, 3, 3, DIR_RIGHT, 1, false, true},
      // Left side blocked.
      {"left_blocked_from_even_column", 0x02, 0, 4, 3, DIR_LEFT, 1, false, false},
      {"left_blocked_from_odd_column_tests_right_cell", 0x02, 0, 3, 3, DIR_LEFT, 1, false, false},
      {"left_blocked_inside_the_tile", 0x02, 0, 5, 3, DIR_LEFT, 1, false, true},
      // Lower and upper sides: by the row parity of the position.
      {"down_blocked_inside_the_tile", 0x01, 0, 4, 3, DIR_DOWN, 1, false, true},
      {"down_blocked_leaving_below", 0x01, 0, 4, 4, DIR_DOWN, 1, false, false},
      {"up_blocked_leaving_above", 0x08, 0, 4, 3, DIR_UP, 1, false, false},
      {"up_blocked_inside_the_tile", 0x08, 0, 4, 4, DIR_UP, 1, false, true},
      // Whole-tile steps test the side bit whatever the parity.
      {"whole_steps_down_blocked", 0x01, 0, 4, 3, DIR_DOWN, 2, false, false},
      // All four sides: a wall.
      {"wall_entered", 0x0F, 0, 2, 3, DIR_RIGHT, 1, false, false},
      {"wall_beside_the_path", 0x0F, 0, 2, 1, DIR_RIGHT, 1, false, true},
      // The layer walk: the top non-empty tile decides unless it passes down.
      {"pass_to_lower_over_a_wall", 0x0F, 0x200, 2, 3, DIR_RIGHT, 1, false, false},
      {"pass_to_lower_over_open_ground", 0x00, 0x200, 2, 3, DIR_RIGHT, 1, false, true},
      {"above_characters_is_not_looked_through", 0x0F, 0x10, 2, 3, DIR_RIGHT, 1, false, true},
      // Quarter mode: bit 0x02 blocks the lower-left quarter (cell 4, 5).
      {"quarter_blocked_cell_entered", 0x22, 0, 2, 4, DIR_RIGHT, 1, false, false},
      {"quarter_open_upper_row", 0x22, 0, 2, 3, DIR_RIGHT, 1, false, true},
      {"quarter_with_whole_steps", 0x22, 0, 2, 3, DIR_RIGHT, 2, false, false},
      // Tall figures also fit their upper row when stepping by half tiles.
      {"tall_upper_row_enters_a_wall", 0x0F, 0, 4, 6, DIR_UP, 1, true, false},
      {"short_figure_below_a_wall", 0x0F, 0, 4, 6, DIR_UP, 1, false, true},
  };
  for (const PassCase& c : cases) {
    MakeMap(10, 10);
    PutTile(0, 2, 2, WALL, c.flags);
    if (c.upperFlags != 0) PutTile(2, 2, 2, UPPER, c.upperFlags);
    Game_Character walker;
    walker.id = 5;
    walker.stepSize = c.stepSize;
    walker.tallCollision = c.tall;
    Place(walker, c.x, c.y);
    EXPECT_EQ(walker.CanMove(c.x, c.y, c.dir), c.expected) << c.name;
  }
}

TEST_F(Passability, TheMapEdgesKeepTheBoxInside) {
  // 10 x 10 tiles: columns 0 to 19, but a box never starts on column 19;
  // its feet stay on row 19 at most.
  Game_Character walker;
  walker.id = 5;
  EXPECT_TRUE(walker.CanMove(17, 5, DIR_RIGHT));
  EXPECT_FALSE(walker.CanMove(18, 5, DIR_RIGHT));
  EXPECT_TRUE(walker.CanMove(5, 17, DIR_DOWN));
  EXPECT_FALSE(walker.CanMove(5, 18, DIR_DOWN));
  EXPECT_FALSE(walker.CanMove(0, 5, DIR_LEFT));
  // A looping axis has no edge.
  gMap.loopX = 1;
  EXPECT_TRUE(walker.CanMove(0, 5, DIR_LEFT));
  EXPECT_TRUE(walker.CanMove(18, 5, DIR_RIGHT));
}

TEST_F(Passability, PointPassabilityLooksThroughUpperTiles) {
  PutTile(0, 2, 2, WALL, 0x0F);
  PutTile(2, 2, 2, UPPER, 0x10);
  EXPECT_FALSE(gMap.IsPointPassable(4, 4));
  gMap.tileFlags[map_test::FlagIndex(WALL)] = 0;
  EXPECT_TRUE(gMap.IsPointPassable(4, 4));
  // Quarter mode on the point itself.
  gMap.tileFlags[map_test::FlagIndex(UPPER)] = 0x20 | 0x01;
  EXPECT_TRUE(gMap.IsPointPassable(4, 5));
  EXPECT_FALSE(gMap.IsPointPassable(5, 5));
  EXPECT_FALSE(gMap.IsPointPassable(-1, 5));
  EXPECT_FALSE(gMap.IsPointPassable(20, 5));
}

TEST_F(Passability, TileQueriesNeverReadOutsideTheTable) {
  PutTile(0, 2, 2, WALL, 0x40 | 0x80);
  gMap.tileTags[map_test::FlagIndex(WALL)] = 7;
  EXPECT_TRUE(gMap.IsBushAt(4, 3));
  EXPECT_FALSE(gMap.IsBushAt(3, 3));
  EXPECT_EQ(gMap.GetTileTag(3, 3), 7);
  EXPECT_TRUE(gMap.IsCounterAt(5, 4));
  // Cells far below the map wrap to no tile at all: nothing, no read.
  EXPECT_EQ(gMap.GetTileIndex(-101, 3, 0), -1);
  EXPECT_FALSE(gMap.IsBushAt(-101, 3));
  EXPECT_EQ(gMap.GetTileTag(-101, -101), 0);
  EXPECT_FALSE(gMap.IsCounterAt(-101, 3));
  // A tile number past the flag table reads its last entry.
  gMap.mapData.SetTile(0, 0, 0, 500);
  gMap.tileFlags.back() = 0x40;
  gMap.mapData.SetTile(0, 1, 0, 500);
  EXPECT_TRUE(gMap.IsBushAt(1, -1));
}

// The tile queries read the cells right of and below the one asked, which
// wrap into the map like any other, at the int32 range's end too. 10 x 10
// tiles, 20 cells a side: cell 2^31 - 1 wraps to cell 7 (tile 3), 2^31 to
// cell 8 (tile 4).
TEST_F(Passability, TileQueriesAtTheLargestCellReadItsWrappedNeighbours) {
  PutTile(0, 3, 4, WALL, TILE_FLAG_BUSH);
  PutTile(0, 4, 4, UPPER, TILE_FLAG_BUSH | TILE_FLAG_COUNTER);
  gMap.tileTags[map_test::FlagIndex(UPPER)] = 9;
  EXPECT_TRUE(gMap.IsBushAt(INT32_MAX, INT32_MAX));
  EXPECT_FALSE(gMap.IsBushAt(INT32_MAX - 2, INT32_MAX));  // the left foot on tile 2
  EXPECT_EQ(gMap.GetTileTag(INT32_MAX, INT32_MAX), 9);
  EXPECT_TRUE(gMap.IsCounterAt(INT32_MAX, 7));
}

TEST_F(Passability, CharactersBlockByGraphicAndThrough) {
  Game_Event& plain = AddEvent(1, 6, 4, false);
  Game_Event& walker = AddEvent(2, 4, 4);
  // A graphic-less event blocks another event...
  EXPECT_FALSE(walker.CanMove(4, 4, DIR_RIGHT));
  // ...but not the player, and the player does not block it.
  Place(walker, 10, 10);
  Place(gPlayer, 4, 4);
  EXPECT_TRUE(gPlayer.CanMove(4, 4, DIR_RIGHT));
  Place(gPlayer, 8, 4);
  EXPECT_TRUE(plain.CanMove(6, 4, DIR_RIGHT));
  // The player blocks an event with a graphic; through passes everything.
  Place(walker, 6, 2);
  Place(gPlayer, 6, 3);
  EXPECT_FALSE(walker.CanMove(6, 2, DIR_DOWN));
  walker.through = 1;
  EXPECT_TRUE(walker.CanMove(6, 2, DIR_DOWN));
}

}  // namespace
