// Looping-map faults an earlier release did not have: a long pixel move of
// the player and its camera, the place a walk of many laps ends on, the
// moving flag after a walk of whole laps, the screen row of a figure on a map
// shorter than the screen, and a figure sent past the end of the longest
// strip. Each is held beside its plain form.
#include "map/LoopingMapTestSupport.h"

#include <climits>
#include <cstdlib>
#include <random>

#include "interpreter/InterpreterTestSupport.h"
#include "platform/WholePeriods.h"
#include "tests/support/SaveStreamRoundTrip.h"

namespace {

using map_test::MOVER_CASES;
using map_test::MoverCase;

class LoopingMapRegression : public map_test::LoopingMapTest {
 protected:
  // A map looping both ways, the player centred on tile (tileX, tileY).
  static void MakeLoopingMapWithPlayer(int32_t width, int32_t height, int32_t tileX, int32_t tileY) {
    MakeMap(width, height);
    gMap.loopX = gMap.loopY = 1;
    Place(gPlayer, 2 * tileX, 2 * tileY);
    gPlayer.pixelOffsetX = gPlayer.pixelOffsetY = 0;
    gPlayer.pixelMovedX = gPlayer.pixelMovedY = 0;
    gPlayer.CenterScrollOn(2 * tileX, 2 * tileY);
  }
};

// The whole walk of delta pixels from a cell and offset, in 64 bits: the
// cell round a strip of columns cells, and the offset left.
struct WholeWalk {
  int64_t cell, offset;
};
WholeWalk WalkWhole(int64_t cell, int64_t offset, int64_t delta, int64_t half, int64_t columns) {
  const int64_t pixels = cell * half + offset + delta;
  return {FloorMod(FloorDiv(pixels, half), columns), FloorMod(pixels, half)};
}

// One move of the player by nearly all the pixels a command can give, on a
// looping map of 5 x 5 tiles and of a screen's 20 x 15: the drawn move stays
// under a lap, the camera follows it as it follows the same move less its
// whole laps (the player stays centred on the larger map), the player ends
// where the whole walk would, and the pixels moved are the whole walk's. The
// camera's least move (INT32_MIN) is the planted case: it has no int32
// negation.
TEST_F(LoopingMapRegression, ALongPixelMoveOfThePlayerKeepsTheCameraWithIt) {
  const struct {
    int32_t width, height;
    int32_t delta;
    bool across;
  } cases[] = {
      {5, 5, 1999999999, true},     {5, 5, -1999999999, true},  {5, 5, INT32_MAX, true},   {5, 5, INT32_MIN, true},
      {5, 5, 1999999999, false},    {5, 5, INT32_MIN, false},   {20, 15, INT32_MAX, true}, {20, 15, -INT32_MAX, true},
      {20, 15, -1999999900, false}, {20, 15, INT32_MIN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.delta
                                    << (c.across ? " across" : " down"));
    const int64_t half = gChipSize / 2;
    const int64_t columns = 2LL * (c.across ? c.width : c.height);
    const int64_t lap = columns * half;
    // The plain form: the same move less its whole laps, within one lap.
    const auto shortDelta = static_cast<int32_t>(c.delta < 0 ? -(-int64_t{c.delta} % lap) : c.delta % lap);
    MakeLoopingMapWithPlayer(c.width, c.height, c.width / 2, c.height / 2);
    gPlayer.MoveByPixels(c.across ? shortDelta : 0, c.across ? 0 : shortDelta);
    const int32_t plainX = gPlayer.x;
    const int32_t plainY = gPlayer.y;
    const int32_t plainDrawX = gPlayer.drawX;
    const int32_t plainDrawY = gPlayer.drawY;
    const int32_t plainScrollX = gMap.scrollX;
    const int32_t plainScrollY = gMap.scrollY;

    MakeLoopingMapWithPlayer(c.width, c.height, c.width / 2, c.height / 2);
    const int32_t screenX = gPlayer.GetScreenX(true);
    const int32_t screenY = gPlayer.GetScreenY(true);
    const int32_t startCell = c.across ? gPlayer.x : gPlayer.y;
    gPlayer.MoveByPixels(c.across ? c.delta : 0, c.across ? 0 : c.delta);
    EXPECT_EQ(c.across ? gPlayer.pixelMovedX : gPlayer.pixelMovedY, c.delta);
    EXPECT_EQ(gPlayer.x, plainX);
    EXPECT_EQ(gPlayer.y, plainY);
    EXPECT_EQ(gPlayer.drawX, plainDrawX);
    EXPECT_EQ(gPlayer.drawY, plainDrawY);
    EXPECT_EQ(gMap.scrollX, plainScrollX);
    EXPECT_EQ(gMap.scrollY, plainScrollY);
    const WholeWalk whole = WalkWhole(startCell, 0, c.delta, half, columns);
    EXPECT_EQ(FloorMod(c.across ? gPlayer.x : gPlayer.y, columns), whole.cell);
    EXPECT_EQ(c.across ? gPlayer.pixelOffsetX : gPlayer.pixelOffsetY, whole.offset);
    if (c.width == 20) {
      // Past the centre line the camera keeps the player where it stood,
      // on the map's screen-sized loop.
      EXPECT_EQ(FloorMod(gPlayer.GetScreenX(true) - screenX, 20 * gChipSize), 0);
      EXPECT_EQ(FloorMod(gPlayer.GetScreenY(true) - screenY, 15 * gChipSize), 0);
    }
  }
  // The planted least move, straight to the camera, a pixel left of and
  // above its line: the scroll follows it left and up.
  MakeLoopingMapWithPlayer(20, 15, 2, 2);
  gMap.scrollX += 4;
  gMap.scrollY += 4;
  const int32_t scrollX = gMap.scrollX;
  const int32_t scrollY = gMap.scrollY;
  gPlayer.FollowWithCamera(INT32_MIN, INT32_MIN);
  EXPECT_NE(gMap.scrollX, scrollX);
  EXPECT_NE(gMap.scrollY, scrollY);
}

// A walk of many laps ends on the whole walk's place round the map, within a
// lap of its start, over the walks and over random walks on small
// looping maps at chips of 16 and 32, each compared with the whole walk in 64
// bits. The planted case: the whole walk held to 2^24 cells, as the faulty
// walk ended, is caught by the same comparison.
TEST_F(LoopingMapRegression, AWalkOfManyLapsEndsOnTheWholeWalksPlace) {
  const struct {
    int32_t width, height, start, delta, cell, offset;
  } cases[] = {
      {3, 100, 0, 2000000000, 2, 0},
      {3, 100, 0, -2000000000, 4, 0},
      {1000, 3, 40, 1999999999, 39, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.delta);
    MakeMap(c.width, c.height);
    gMap.loopX = 1;
    Game_Event& walker = AddEvent(1, c.start, 0);
    walker.MoveByPixels(c.delta, 0);
    walker.Update();
    EXPECT_EQ(walker.x, c.cell);
    EXPECT_EQ(walker.pixelOffsetX, c.offset);
    gMap.events.clear();
  }
  const WholeWalk held = WalkWhole(HeldCharacterCell(2000000000 / 16), 0, 0, 16, 6);
  EXPECT_NE(held.cell, WalkWhole(0, 0, 2000000000, 16, 6).cell);

  std::mt19937 random(20261216);
  auto pick = [&random](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  // The player stands far off, out of every walker's way.
  Place(gPlayer, 1 << 20, 1 << 20);
  for (int trial = 0; trial < 3000; ++trial) {
    gChipSize = pick(0, 1) == 0 ? 16 : 32;
    const auto width = static_cast<int32_t>(pick(1, 6));
    const auto height = static_cast<int32_t>(pick(1, 6));
    const bool across = pick(0, 1) == 0;
    MakeMap(width, height);
    gMap.loopX = across;
    gMap.loopY = !across;
    const int64_t half = gChipSize / 2;
    const int64_t columns = 2LL * (across ? width : height);
    const int64_t lap = columns * half;
    const auto start = static_cast<int32_t>(pick(0, columns - 1));
    const auto offset = static_cast<int32_t>(pick(0, half - 1));
    // Any move, a move of a few laps, or one at an end of the range.
    const int64_t kind = pick(0, 2);
    int64_t delta = pick(INT32_MIN, INT32_MAX);
    if (kind == 1) delta = pick(-4 * lap, 4 * lap);
    if (kind == 2) delta = pick(0, 1) == 0 ? INT32_MIN + pick(0, lap) : INT32_MAX - pick(0, lap);
    SCOPED_TRACE(testing::Message() << width << " x " << height << (across ? " across" : " down") << ", chip "
                                    << gChipSize << ", from " << start << "+" << offset << " by " << delta);
    Game_Event& walker = AddEvent(1, across ? start : 0, across ? 0 : start, false);
    (across ? walker.pixelOffsetX : walker.pixelOffsetY) = offset;
    (across ? walker.drawX : walker.drawY) = DrawnCellPosition(start, offset);
    const int32_t drawnBefore = across ? walker.drawX : walker.drawY;
    walker.MoveByPixels(across ? static_cast<int32_t>(delta) : 0, across ? 0 : static_cast<int32_t>(delta));
    const int32_t cell = across ? walker.x : walker.y;
    const int32_t endOffset = across ? walker.pixelOffsetX : walker.pixelOffsetY;
    const int32_t drawn = across ? walker.drawX : walker.drawY;
    const WholeWalk whole = WalkWhole(start, offset, delta, half, columns);
    ASSERT_EQ(FloorMod(cell, columns), whole.cell);
    ASSERT_EQ(endOffset, whole.offset);
    ASSERT_LE(std::llabs(int64_t{cell} - start), columns);
    ASSERT_EQ(drawn, DrawnCellPosition(cell, endOffset));
    ASSERT_LE(std::llabs(int64_t{drawn} - drawnBefore), 4 * lap);
    gMap.events.clear();
  }
}

// The character query's reference to the player.
constexpr int32_t QUERY_PLAYER = -2;

// The moving flag as the character query reads it (field 17).
int32_t QueriedMovingFlag(int32_t character) {
  InterpreterWorld world({{Line(124, {VARIABLE, 1 << 12, character, 17})}});
  world.Run(0);
  return world.Number(VARIABLE);
}

// A walk by pixels as the program takes it, or the planted bookkeeping.
using WalkBy = void (*)(Game_Character&, int32_t, int32_t);

// A figure moves while it is off its cell or moved by pixels in the frame
// before or the one before that; the player's pixels count either way, an
// event's across only. So any walk that moves reads 1 for two frames, a
// walk of whole laps too, though it is drawn where it began; a walk that
// its first step blocks does not move. A 20 x 15 map at chips of 16: a lap
// is 320 pixels across, 240 down. The planted bookkeeping (the pixels moved
// counted as drawn) reads 0 after a walk of two or more whole laps.
TEST_F(LoopingMapRegression, AnyPixelMoveTheWalkMakesReadsAsMoving) {
  gChipSize = 16;
  const struct {
    const char* name;
    bool loops;
    map_test::MoverCase mover;
    int32_t cellX, cellY, delta, moving;
  } cases[] = {
      {"one lap", true, MOVER_CASES[0], 20, 14, 320, 1},
      {"two laps", true, MOVER_CASES[0], 20, 14, 640, 1},
      {"two laps and a pixel", true, MOVER_CASES[0], 20, 14, 641, 1},
      {"two laps back", true, MOVER_CASES[0], 20, 14, -640, 1},
      {"three laps", true, MOVER_CASES[0], 20, 14, 960, 1},
      {"one lap", true, MOVER_CASES[1], 20, 14, 240, 1},
      {"two laps", true, MOVER_CASES[1], 20, 14, 480, 1},
      {"two laps and a pixel", true, MOVER_CASES[1], 20, 14, 481, 1},
      {"two laps back", true, MOVER_CASES[1], 20, 14, -480, 1},
      {"three laps", true, MOVER_CASES[1], 20, 14, 720, 1},
      {"two laps", true, MOVER_CASES[2], 20, 14, 640, 1},
      {"two laps, read across only", true, MOVER_CASES[3], 20, 14, 480, 0},
      {"to the edge of a map that does not loop", false, MOVER_CASES[0], 20, 14, 640, 1},
      {"into the edge of a map that does not loop", false, MOVER_CASES[0], 0, 14, -640, 0},
  };
  auto flagAfter = [](const auto& c, WalkBy walkBy) {
    MakeMap(20, 15);
    gMap.loopX = gMap.loopY = c.loops;
    gMap.events.clear();
    Game_Character& mover = c.mover.player ? static_cast<Game_Character&>(gPlayer) : AddEvent(1, 0, 0);
    if (!c.mover.player) {
      static_cast<Game_Event&>(mover).activePage = 0;
      // The player stands out of the event's row and column.
      Place(gPlayer, 0, 0);
    }
    Place(mover, c.cellX, c.cellY);
    mover.pixelOffsetX = mover.pixelOffsetY = 0;
    const int32_t reference = c.mover.player ? QUERY_PLAYER : 1;
    // Two frames standing: no earlier move is read.
    UpdateMover(c.mover, mover);
    UpdateMover(c.mover, mover);
    EXPECT_EQ(QueriedMovingFlag(reference), 0);
    walkBy(mover, c.mover.across ? c.delta : 0, c.mover.across ? 0 : c.delta);
    UpdateMover(c.mover, mover);
    const int32_t moving = QueriedMovingFlag(reference);
    // Two frames on, the move is read no more.
    UpdateMover(c.mover, mover);
    UpdateMover(c.mover, mover);
    EXPECT_EQ(QueriedMovingFlag(reference), 0);
    return moving;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mover.name << ", " << c.name << " (" << c.delta << ")");
    EXPECT_EQ(flagAfter(c, [](Game_Character& walker, int32_t dx, int32_t dy) { walker.MoveByPixels(dx, dy); }),
              c.moving);
    const int64_t lap = (c.mover.across ? 20 : 15) * int64_t{gChipSize};
    const bool wholeLaps = c.loops && c.delta % lap == 0 && std::llabs(c.delta) >= 2 * lap;
    EXPECT_EQ(flagAfter(c, map_test::MoveByPixelsCountedAsDrawn), wholeLaps ? 0 : c.moving);
  }
}

// On a looping map the screen position is the plain one-step form (a figure
// below the map drawn a height up, one past the right-hand line a width
// left) wherever that form shows the figure (its feet less than two chips
// below the screen), and within a width past the line; further off it is
// brought on by whole spans into the last span that is shown.
// A map three tiles high, chips of 32: the player on tile row 1 of a camera
// centred on it stands at screen Y 160, where lowering by whole heights drew
// it at 64 (the planted case). Across, maps narrower than the screen (sides
// 1 and 3) are held to the one-step form the same way.
TEST_F(LoopingMapRegression, AFigureOnAMapShorterThanTheScreenIsDrawnWhereTheOneStepFormDrawsIt) {
  ASSERT_EQ(gChipSize, 32);
  gSystem.extendedView = 0;  // the top of the screen is row 0
  MakeLoopingMapWithPlayer(20, 3, 10, 1);
  EXPECT_EQ(gPlayer.GetScreenY(true), 160);
  const int64_t raw = FloorDiv(int64_t{gPlayer.drawY} - gMap.scrollY + 3, 4) + gChipSize;
  EXPECT_NE(LowerByPeriods(raw, 96, 96), 160);

  const int32_t screenWidth = gScreenWidth / gScreenScale;
  const int64_t lastShown = gScreenHeight / gScreenScale + 2 * gChipSize - 1;
  for (const int32_t side : {1, 3, 20, 40}) {
    SCOPED_TRACE(testing::Message() << "side " << side);
    MakeMap(side, side);
    gMap.loopX = gMap.loopY = 1;
    gMap.scrollX = gMap.scrollY = 0;
    Game_Event& figure = AddEvent(1, 0, 0);
    const int64_t span = int64_t{side} * gChipSize;
    const int64_t lineX = screenWidth + std::max<int64_t>(0, (span - screenWidth) / 2);
    for (int64_t place = -span + 1; place <= lastShown + 3 * span; place += 7) {
      figure.drawX = figure.drawY = static_cast<int32_t>(4 * place);
      // Across, a figure left of the screen is first raised by whole widths.
      const int64_t x = RaiseByPeriods(place + gChipSize / 2, 0, span);
      const int64_t y = place + gChipSize;
      const int64_t oneStepX = x > lineX ? x - span : x;
      const int64_t oneStepY = y > span ? y - span : (y <= 0 ? y + span : y);
      if (x <= lineX + span) {
        EXPECT_EQ(figure.GetScreenX(true), oneStepX) << place;
      } else {
        EXPECT_EQ(FloorMod(figure.GetScreenX(true) - x, span), 0) << place;
        EXPECT_GT(figure.GetScreenX(true), lineX - span) << place;
        EXPECT_LE(figure.GetScreenX(true), lineX) << place;
      }
      if (y <= lastShown + span) {
        EXPECT_EQ(figure.GetScreenY(false), oneStepY) << place;
      } else {
        EXPECT_EQ(FloorMod(figure.GetScreenY(false) - y, span), 0) << place;
        EXPECT_GT(figure.GetScreenY(false), std::max<int64_t>(0, lastShown - span)) << place;
        EXPECT_LE(figure.GetScreenY(false), std::max<int64_t>(span, lastShown)) << place;
      }
    }
    gMap.events.clear();
  }
}

// On the longest strip that loops both ways (8,388,607 tiles, chips of 32), a
// figure at tile 0 sent to tile -16,777,217 (held at cell -2^24, two cells
// left of its place round the map) and then moved 3 pixels a frame crosses
// every seam: each frame its cell is the whole walk's round the map, never
// past the last column, and once it has arrived it moves right on the screen;
// a save of it loads on the same cell and drawn position. The planted case:
// the drawn position one lap further right, as the wrap left it, holds the
// cell back at 2^24.
TEST_F(LoopingMapRegression, AFigureSentPastTheLongestStripWalksOnRoundIt) {
  constexpr int32_t FAR_TILE = -16777217;
  constexpr int64_t COLUMNS = 2LL * (MAP_MAX_SIDE - 1);
  for (const MoverCase& c : MOVER_CASES) {
    SCOPED_TRACE(c.name);
    gMap.scrollX = gMap.scrollY = 0;
    Game_Character& mover = SendAlongLongestStrip(c, 0, FAR_TILE);
    auto onScreen = [&c, &mover] { return c.across ? mover.GetScreenX(true) : mover.GetScreenY(true); };
    int32_t lastScreen = 0;
    bool arrived = false;
    for (int32_t frame = 1; frame <= 60; ++frame) {
      SCOPED_TRACE(frame);
      mover.MoveByPixels(c.across ? 3 : 0, c.across ? 0 : 3);
      UpdateMover(c, mover);
      const int32_t cell = c.across ? mover.x : mover.y;
      const int32_t offset = c.across ? mover.pixelOffsetX : mover.pixelOffsetY;
      const WholeWalk whole = WalkWhole(-(1 << 24), 0, 3 * frame, 16, COLUMNS);
      ASSERT_EQ(FloorMod(cell, COLUMNS), whole.cell);
      ASSERT_EQ(offset, whole.offset);
      // A figure still on its way across the seam wraps once it arrives.
      if (!mover.CheckMoving()) {
        ASSERT_EQ(cell, whole.cell);
      }
      // Moving right (down) on the screen, or the camera moving with it.
      const int32_t step = onScreen() - lastScreen;
      if (arrived && c.player) {
        EXPECT_TRUE(step == 0 || step == 3) << step;
      } else if (arrived) {
        EXPECT_EQ(step, 3);
      }
      arrived = !mover.CheckMoving();
      lastScreen = onScreen();
    }
    EXPECT_TRUE(arrived);
    const int32_t drawn = c.across ? mover.drawX : mover.drawY;
    SaveStream saved = WrittenForReading([&mover](SaveStream& out) { mover.SaveState(out); });
    ASSERT_TRUE(mover.LoadState(saved));
    UpdateMover(c, mover);
    EXPECT_EQ(c.across ? mover.x : mover.y, WalkWhole(-(1 << 24), 0, 180, 16, COLUMNS).cell);
    EXPECT_EQ(c.across ? mover.drawX : mover.drawY, drawn);

    // The planted case: two cells before the seam, drawn a lap further on,
    // as the wrap left the figure, it is held past the last column.
    const auto beforeSeam = static_cast<int32_t>(COLUMNS - 2);
    (c.across ? mover.x : mover.y) = beforeSeam;
    (c.across ? mover.pixelOffsetX : mover.pixelOffsetY) = 0;
    (c.across ? mover.drawX : mover.drawY) = static_cast<int32_t>(DrawnCellPosition(beforeSeam) + COLUMNS * 64);
    for (int32_t frame = 0; frame < 60; ++frame) {
      mover.MoveByPixels(c.across ? 3 : 0, c.across ? 0 : 3);
      UpdateMover(c, mover);
    }
    EXPECT_EQ(c.across ? mover.x : mover.y, CHARACTER_CELL_LIMIT);
    gMap.events.clear();
    mover.through = 0;
  }
}

}  // namespace
