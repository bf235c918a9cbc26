// Steps and what follows them: the glide to the new cell, the diagonal and
// its slide, facings, jumps, placement and movement by pixels.
#include "map/MapTestSupport.h"
#include "tests/support/SaveStreamRoundTrip.h"

namespace {

using map_test::MapTest;

class Steps : public MapTest {};

TEST_F(Steps, AStepMovesTheCellAndTheFigureGlidesAfterIt) {
  Game_Event& walker = AddEvent(1, 4, 4);
  ASSERT_TRUE(walker.MoveRight(false));
  EXPECT_EQ(walker.x, 5);
  EXPECT_EQ(walker.direction, DIR_RIGHT);
  EXPECT_EQ(walker.lastStepDirection, DIR_RIGHT);
  EXPECT_EQ(walker.idleTime, 0);
  // Speed 3 moves events 8 quarter pixels a tick: a cell of 64 in 8 frames.
  EXPECT_EQ(RunUntilStanding(walker), 8);
  EXPECT_EQ(walker.drawX, 5 * 64);
  // A refused step still turns with turnFirst.
  PutTile(0, 2, 2, 1, 0x0F);
  Place(walker, 4, 2);
  EXPECT_FALSE(walker.MoveDown(true));
  EXPECT_EQ(walker.y, 2);
  EXPECT_EQ(walker.direction, DIR_DOWN);
}

struct DiagonalCase {
  const char* name;
  int32_t wallTileX, wallTileY;  // a wall tile, or -1
  bool slide;
  int32_t lastStep;
  int32_t dir;
  bool expectedResult;
  int32_t expectedX, expectedY;
};

TEST_F(Steps, DiagonalsSlideAlongWallsWhenAllowed) {
  // The walker starts on (4, 4), feet on row 5.
  const DiagonalCase cases[] = {
      {"open_diagonal", -1, -1, false, 0, DIR_DOWN_RIGHT, true, 5, 5},
      {"blocked_below_without_slide", 2, 3, false, 0, DIR_DOWN_RIGHT, false, 4, 4},
      {"blocked_below_slides_right", 2, 3, true, 0, DIR_DOWN_RIGHT, true, 5, 4},
      {"blocked_right_slides_down", 3, 2, true, 0, DIR_DOWN_RIGHT, true, 4, 5},
      {"corner_open_both_ways_vertical_first", 3, 3, true, 0, DIR_DOWN_RIGHT, true, 4, 5},
      {"corner_after_a_vertical_step_goes_sideways", 3, 3, true, DIR_DOWN, DIR_DOWN_RIGHT, true, 5, 4},
      {"up_left_beside_a_wall_slides_up", 1, 2, true, 0, DIR_UP_LEFT, true, 4, 3},
  };
  for (const DiagonalCase& c : cases) {
    MakeMap(10, 10);
    if (c.wallTileX >= 0) PutTile(0, c.wallTileX, c.wallTileY, 1, 0x0F);
    gMap.events.clear();
    Game_Event& walker = AddEvent(1, 4, 4);
    walker.slideAlways = c.slide;
    walker.lastStepDirection = c.lastStep;
    EXPECT_EQ(walker.MoveInDirection(c.dir, true), c.expectedResult) << c.name;
    EXPECT_EQ(walker.x, c.expectedX) << c.name;
    EXPECT_EQ(walker.y, c.expectedY) << c.name;
  }
}

TEST_F(Steps, FacingsOnFourAndEightDirectionSheets) {
  Game_Character c;
  c.eightDirectionSheet = 0;
  c.direction = DIR_RIGHT;
  c.TurnDownLeft();
  EXPECT_EQ(c.direction, DIR_LEFT);
  c.TurnDownLeft();
  EXPECT_EQ(c.direction, DIR_DOWN);
  c.TurnClockwise();
  EXPECT_EQ(c.direction, DIR_LEFT);
  c.TurnCounterClockwise();
  EXPECT_EQ(c.direction, DIR_DOWN);
  c.eightDirectionSheet = 1;
  c.TurnClockwise();
  EXPECT_EQ(c.direction, DIR_DOWN_LEFT);
  c.FaceMovement(3, -3);
  EXPECT_EQ(c.direction, DIR_UP_RIGHT);
  c.directionFixed = 1;
  c.TurnDown();
  EXPECT_EQ(c.direction, DIR_UP_RIGHT);
}

TEST_F(Steps, TowardAndAwayFromThePlayer) {
  Place(gPlayer, 10, 4);
  Game_Event& walker = AddEvent(1, 4, 4);
  walker.TurnTowardPlayer();
  EXPECT_EQ(walker.direction, DIR_RIGHT);
  walker.MoveTowardPlayer();
  EXPECT_EQ(walker.x, 5);
  RunUntilStanding(walker);
  walker.MoveAwayFromPlayer();
  EXPECT_EQ(walker.x, 4);
  // A target event that is not on the map: no step.
  RunUntilStanding(walker);
  walker.MoveToward(true, 99, 0);
  EXPECT_EQ(walker.x, 4);
  walker.MoveToward(false, 4, 1);
  EXPECT_EQ(walker.x, 5);
  EXPECT_EQ(walker.y, 3);
}

// A tile far off the map, given by a variable, is held as a position is:
// the walker steps toward it (doubled in 32 bits, -2^30 once turned it round).
TEST_F(Steps, TowardAFarTileStepsItsWay) {
  const struct {
    int32_t tileX, tileY, x, y;
  } cases[] = {
      {-(1 << 30), 4, 7, 8}, {INT32_MIN, 4, 7, 8}, {INT32_MAX, 4, 9, 8}, {4, -(1 << 30), 8, 7}, {4, INT32_MAX, 8, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tileX << ", " << c.tileY);
    gMap.events.clear();
    Game_Event& walker = AddEvent(1, 8, 8);
    walker.MoveToward(false, c.tileX, c.tileY);
    EXPECT_EQ(walker.x, c.x);
    EXPECT_EQ(walker.y, c.y);
  }
}

TEST_F(Steps, JumpsLastBySpeedAndDistance) {
  Game_Event& jumper = AddEvent(1, 4, 4);
  // In place: (15 - speed 3) div 2 * 2 ticks.
  EXPECT_EQ(jumper.Jump(0, 0), 12);
  int frames = 0;
  while (jumper.IsJumping()) {
    jumper.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  // Two cells right: length 2, so (2 - 3 + 15) div 2 = 7, twice.
  EXPECT_EQ(jumper.Jump(2, 0), 14);
  EXPECT_EQ(jumper.x, 6);
  // Into a wall: refused, but turned.
  PutTile(0, 2, 1, 1, 0x0F);
  Place(jumper, 4, 0);
  EXPECT_EQ(jumper.Jump(0, 2), 0);
  EXPECT_EQ(jumper.y, 0);
  // Distances whose squares overflow 32 bits.
  jumper.through = 1;
  gMap.loopX = gMap.loopY = 1;
  EXPECT_EQ(jumper.Jump(50000, 50000), (70710 - 3 + 15) / 2 * 2);
  // A slow figure's short jump has no arc, and no negative one.
  jumper.moveSpeed = 100;
  EXPECT_EQ(jumper.Jump(1, 0), 0);
  EXPECT_FALSE(jumper.IsJumping());
}

TEST_F(Steps, SetPositionReportsAndClampsOffMapTargets) {
  Game_Event& event = AddEvent(3, 0, 0);
  event.SetPosition(5, 7, 0);
  EXPECT_EQ(event.x, 10);
  EXPECT_EQ(event.y, 14);
  EXPECT_EQ(event.drawY, 14 * 64);
  EXPECT_TRUE(Reports().empty());
  event.SetPosition(12, 3, 0);
  EXPECT_EQ(event.x, 18);
  EXPECT_EQ(Reports().size(), 1u);
  // Half-tile units keep the box on the map's last cell.
  event.SetPosition(25, 30, 1);
  EXPECT_EQ(event.x, 18);
  EXPECT_EQ(event.y, 18);
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(Steps, PixelMovementCrossesCellsAtHalfATile) {
  Game_Event& mover = AddEvent(1, 4, 4);
  mover.MoveByPixels(5, 0);
  EXPECT_EQ(mover.x, 4);
  EXPECT_EQ(mover.pixelOffsetX, 5);
  mover.MoveByPixels(12, 0);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.pixelOffsetX, 1);
  EXPECT_EQ(mover.drawX, 4 * 64 + 17 * 4);
  EXPECT_EQ(mover.pixelMovedX, 17);
  // Exactly half a tile from offset 0: one cell, no offset.
  Place(mover, 4, 4);
  mover.pixelOffsetX = 0;
  mover.MoveByPixels(16, 0);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.pixelOffsetX, 0);
  // Backwards below the cell's edge: the cell to the left with an offset.
  mover.MoveByPixels(-4, 0);
  EXPECT_EQ(mover.x, 4);
  EXPECT_EQ(mover.pixelOffsetX, 12);
  // Against a wall the offset snaps back.
  Place(mover, 4, 4);
  mover.pixelOffsetX = 0;
  mover.MoveByPixels(5, 0);
  PutTile(0, 3, 2, 1, 0x0F);
  mover.MoveByPixels(3, 0);
  EXPECT_EQ(mover.x, 4);
  EXPECT_EQ(mover.pixelOffsetX, 0);
  EXPECT_EQ(mover.drawX, 4 * 64);
}

// On a looping map a move an event asks for stops at the cells a save keeps
// (2^24 either way), and so does a placement on a map without cells.
TEST_F(Steps, MovesStopAtTheCellsASaveKeeps) {
  constexpr int32_t HELD = 1 << 24;
  gMap.loopX = 1;
  Game_Event& mover = AddEvent(1, 4, 4);
  mover.through = 1;
  // 4 cells of half a tile each, within a lap of this looping map.
  const int32_t fourCells = 4 * gChipSize / 2;
  mover.x = HELD - 2;
  mover.drawX = 0;
  mover.MoveByPixels(fourCells, 0);
  EXPECT_EQ(mover.x, HELD);
  EXPECT_EQ(mover.pixelOffsetX, 0);
  EXPECT_EQ(mover.drawX, 2 * 2 * gChipSize);  // drawn as far as the cell moved
  mover.x = -HELD + 1;
  mover.MoveByPixels(-fourCells, 0);
  EXPECT_EQ(mover.x, -HELD);
  mover.x = HELD - 1;
  mover.Jump(50000, 0);
  EXPECT_EQ(mover.x, HELD);
  MakeMap(0, 0);
  mover.SetPosition(INT32_MIN, INT32_MIN, 0);
  EXPECT_EQ(mover.x, -HELD);
  EXPECT_EQ(mover.y, -HELD);
}

// A save may hold any pixel offset; the pixel moves after the load start
// from one within the cell, as the moves themselves keep it.
TEST_F(Steps, ALoadedPixelOffsetIsHeldWithinItsCell) {
  const int32_t half = gChipSize / 2;
  const struct {
    int32_t saved, held;
  } cases[] = {{INT32_MAX, half - 1}, {INT32_MIN, 0}, {-1, 0}, {1 << 30, half - 1}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    gMap.events.clear();
    Game_Event& saved = AddEvent(1, 4, 4);
    saved.pixelOffsetX = saved.pixelOffsetY = c.saved;
    SaveStream stream = WrittenForReading([&saved](SaveStream& out) { saved.SaveState(out); });
    Game_Event& mover = AddEvent(2, 4, 4);
    mover.through = 1;
    ASSERT_TRUE(mover.LoadState(stream));
    EXPECT_EQ(mover.pixelOffsetX, c.held);
    EXPECT_EQ(mover.pixelOffsetY, c.held);
    EXPECT_EQ(mover.drawX, (mover.x * gChipSize + 2 * c.held) * 2);
    for (const int32_t delta : {half, -half, 1, -1, INT32_MAX, INT32_MIN}) mover.MoveByPixels(delta, delta);
    EXPECT_GE(mover.pixelOffsetX, 0);
    EXPECT_LT(mover.pixelOffsetX, half);
  }
}

TEST_F(Steps, PixelRequestsOfAFrameAddUpToTheRangesEnds) {
  // The frame's requests decide which neighbour the touch tests look at.
  const struct {
    const char* name;
    int32_t first, second, request;
  } cases[] = {
      {"ordinary", 5, -3, 2},
      {"largest twice", INT32_MAX, INT32_MAX, INT32_MAX},
      {"smallest twice", INT32_MIN, INT32_MIN, INT32_MIN},
      {"largest and smallest", INT32_MAX, INT32_MIN, -1},
  };
  for (const auto& c : cases) {
    Game_Event& mover = AddEvent(1, 4, 4);
    mover.MoveByPixels(c.first, c.second);
    mover.MoveByPixels(c.second, c.first);
    EXPECT_EQ(mover.pixelRequestX, c.request) << c.name;
    EXPECT_EQ(mover.pixelRequestY, c.request) << c.name;
    gMap.events.clear();
  }
}

}  // namespace
