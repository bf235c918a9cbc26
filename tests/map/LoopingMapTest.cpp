// Looping maps at the far ends of the numbers a game can give: a figure drawn
// far off the map is brought onto it in one step, a pixel walk that laps the
// map ends where the whole walk would, and the player sent far off reads the
// cell a load of the same position gives.
#include "map/MapTestSupport.h"

#include <climits>

#include "core/Game_System.h"
#include "data/VariableIds.h"
#include "platform/WholePeriods.h"

namespace {

using map_test::MapTest;

class LoopingMap : public MapTest {};

// Drawn positions a frame may hold far off a looping map (a long walk or an
// arc that grew with a long jump) are brought within one map width or height
// of the screen, as the loop that took one width a pass brought them.
TEST_F(LoopingMap, AFigureDrawnFarOffIsBroughtOnInOneStep) {
  MakeMap(1, 1);
  gMap.loopX = gMap.loopY = 1;
  gSystem.extendedView = 0;        // figures are drawn from the screen's top down
  const int64_t side = gChipSize;  // one tile
  for (const int32_t drawn : {INT32_MIN, INT32_MIN / 2, -(1 << 26) - 5, -64 * 1000 - 7, -1}) {
    SCOPED_TRACE(drawn);
    Game_Event& far = AddEvent(1, 0, 0);
    far.drawX = far.drawY = drawn;
    // Quarter pixels rounded up, the feet half a chip in.
    const int64_t x = FloorDiv(int64_t{drawn} + 3, 4) + side / 2;
    EXPECT_EQ(far.GetScreenX(true), FloorMod(x, side));
    const int32_t y = far.GetScreenY(true);
    EXPECT_GT(y, 0);
    EXPECT_LE(y, side);
    const int32_t baseY = far.GetScreenBaseY();
    EXPECT_GE(baseY, 0);
    EXPECT_LE(baseY, side);
    gMap.events.clear();
  }
  // The arc of the longest jump, at its top, lies far above the map.
  Game_Event& jumper = AddEvent(1, 0, 0);
  jumper.jumpPeak = INT32_MAX / 2;
  jumper.jumpRemaining = jumper.jumpPeak;
  const int32_t y = jumper.GetScreenY(true);
  EXPECT_GT(y, 0);
  EXPECT_LE(y, side);
}

// On a strip looping across, a walk of the most pixels an event can ask for
// ends where the whole walk would: INT32_MAX pixels less whole laps
// (leftward, more than a lap before the map once met no tile and stopped),
// its cell fewer than two laps away. A wall stops it within the first lap.
TEST_F(LoopingMap, APixelWalkThatLapsTheMapEndsWhereTheWholeWalkWould) {
  constexpr int32_t WIDTH = 1000;
  const int64_t half = gChipSize / 2;
  const int64_t lap = 2 * WIDTH * half;
  MakeMap(WIDTH, 1);
  gMap.loopX = 1;
  for (const int32_t delta : {INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(delta);
    Game_Event& walker = AddEvent(1, 4, 0);
    walker.MoveByPixels(delta, 0);
    EXPECT_LT(std::llabs(int64_t{walker.x} - 4), 2 * 2 * WIDTH);
    const int64_t end = 4 * half + delta % lap;
    EXPECT_EQ(FloorMod(walker.x, 2 * WIDTH), FloorMod(FloorDiv(end, half), 2 * WIDTH));
    EXPECT_EQ(walker.pixelOffsetX, FloorMod(end, half));
    gMap.events.clear();
  }
  PutTile(0, 10, 0, 1, 0x0F);
  Game_Event& walker = AddEvent(1, 4, 0);
  walker.MoveByPixels(INT32_MAX, 0);
  // The figure's two columns end against the wall's first (cell 20).
  EXPECT_EQ(walker.x, 18);
  EXPECT_EQ(walker.pixelOffsetX, 0);
}

// The player sent to a far cell of a looping map reads the cell on the map
// at once, as an event does and as a save and a load of the position give.
TEST_F(LoopingMap, ThePlayerSentFarOffReadsTheCellOnTheMap) {
  constexpr int32_t FAR = 1 << 24;
  MakeMap(3, 3);
  gMap.loopX = gMap.loopY = 1;
  Place(gPlayer, 2, 2);
  Game_Event& event = AddEvent(1, 2, 2);
  gVariables.SetNumber(VAR_ID_PARTY_INFO_BASE + 2, FAR);
  gVariables.SetNumber(VAR_ID_EVENT_INFO_BASE + 10 + 3, FAR - 1);
  gPlayer.UpdateMovePhase();
  event.Update();
  EXPECT_EQ(gVariables.GetNumber(VAR_ID_PARTY_INFO_BASE + 2), FAR % 6);
  EXPECT_EQ(gVariables.GetNumber(VAR_ID_EVENT_INFO_BASE + 10 + 3), (FAR - 1) % 6);
  // Still far from the cell it was given, on its way there.
  EXPECT_TRUE(gPlayer.CheckMoving());
}

}  // namespace
