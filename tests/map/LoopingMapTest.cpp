// Looping maps at the far ends of the numbers a game can give: a figure drawn
// far off the map on any side is brought onto it in one step, a pixel walk
// that laps the map ends where the whole walk would and looks only at the
// events near its cells, a figure wraps across a seam with its pixel offset,
// and a figure sent far off reads the cell a load of the same position gives.
#include "map/LoopingMapTestSupport.h"

#include <climits>
#include <utility>

#include "core/Game_System.h"
#include "data/VariableIds.h"
#include "platform/WholePeriods.h"
#include "tests/support/SaveStreamRoundTrip.h"

namespace {

using map_test::MOVER_CASES;
using map_test::MoverCase;

class LoopingMap : public map_test::LoopingMapTest {};

// Drawn positions a frame may hold far off a looping map (a long walk or an
// arc that grew with a long jump) are brought within one map width or height
// of the screen, as the loop that took one width a pass brought them: from
// the left and above onto the map's first width and height, from the right
// and below alike, by whole widths down to the line past which a figure is
// drawn a width further left, and by whole heights into the last height
// where a figure is still shown, its feet less than two chips below the
// screen (a figure just below a map shorter than the screen is drawn one
// height up).
TEST_F(LoopingMap, AFigureDrawnFarOffIsBroughtOnInOneStep) {
  MakeMap(1, 1);
  gMap.loopX = gMap.loopY = 1;
  gSystem.extendedView = 0;        // figures are drawn from the screen's top down
  const int64_t side = gChipSize;  // one tile
  // A map narrower than the screen is drawn a width further left past the
  // screen's right edge.
  const int64_t line = gScreenWidth / gScreenScale;
  const int64_t lastShown = gScreenHeight / gScreenScale + 2 * side - 1;
  const struct {
    int32_t drawn;
    int64_t lowestX, highestX, lowestY, highestY;
  } cases[] = {
      {INT32_MIN, 0, side - 1, 1, side},
      {INT32_MIN / 2, 0, side - 1, 1, side},
      {-(1 << 26) - 5, 0, side - 1, 1, side},
      {-64 * 1000 - 7, 0, side - 1, 1, side},
      {-1, 0, side - 1, 1, side},
      {64 * 1000 + 7, line - side + 1, line, lastShown - side + 1, lastShown},
      {(1 << 26) + 5, line - side + 1, line, lastShown - side + 1, lastShown},
      {INT32_MAX / 2, line - side + 1, line, lastShown - side + 1, lastShown},
      {INT32_MAX, line - side + 1, line, lastShown - side + 1, lastShown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawn);
    Game_Event& far = AddEvent(1, 0, 0);
    far.drawX = far.drawY = c.drawn;
    // Quarter pixels rounded up, the feet half a chip in.
    const int64_t x = FloorDiv(int64_t{c.drawn} + 3, 4) + side / 2;
    const int32_t screenX = far.GetScreenX(true);
    EXPECT_EQ(FloorMod(screenX - x, side), 0);
    EXPECT_GE(screenX, c.lowestX);
    EXPECT_LE(screenX, c.highestX);
    const int32_t y = far.GetScreenY(true);
    EXPECT_GE(y, c.lowestY);
    EXPECT_LE(y, c.highestY);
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

// On a strip looping across, a walk of more than a lap ends on the whole
// walk's place round the map: every half chip it passes a cell, less the
// whole laps (2000 cells on a strip of 1000 tiles), the offset what is left
// of the last half chip. On the longest strip (16,777,214 cells, chips of 32)
// a walk of 1,999,999,999 pixels from cell 100 passes 124,999,999 cells and
// 15 pixels, seven laps and 7,559,501 cells: cell 7,559,601. A wall stops a
// walk within the first lap.
TEST_F(LoopingMap, APixelWalkThatLapsTheMapEndsWhereTheWholeWalkWould) {
  ASSERT_EQ(gChipSize, 32);
  const struct {
    const char* name;
    int32_t width, start, delta, cell, offset;
  } cases[] = {
      {"two laps and a half", 1000, 4, 5 * 1000 * 16, 1004, 0},
      {"two laps and a half leftward", 1000, 4, -5 * 1000 * 16 - 3, -997, 13},
      {"the most pixels", 1000, 4, INT32_MAX, 1731, 15},
      {"the most pixels leftward", 1000, 4, INT32_MIN, -1724, 0},
      {"the longest strip", MAP_MAX_SIDE - 1, 100, 1999999999, 7559601, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeMap(1000, 1);
    gMap.loopX = 1;
    Game_Event& walker = AddEvent(1, c.start, 0);
    if (c.width != 1000) {
      // A strip too long to hold its tiles here: the walker goes through.
      gMap.mapData.header.width = c.width;
      walker.through = 1;
    }
    walker.MoveByPixels(c.delta, 0);
    EXPECT_EQ(walker.x, c.cell);
    EXPECT_EQ(walker.pixelOffsetX, c.offset);
    gMap.events.clear();
  }
  MakeMap(1000, 1);
  PutTile(0, 10, 0, 1, 0x0F);
  Game_Event& walker = AddEvent(1, 4, 0);
  walker.MoveByPixels(INT32_MAX, 0);
  // The figure's two columns end against the wall's first (cell 20).
  EXPECT_EQ(walker.x, 18);
  EXPECT_EQ(walker.pixelOffsetX, 0);
}

// A lap of a looping strip looks only at the events near each cell it
// enters: past 400 events it looks at each at most three times, however long
// the strip, and still stops at the one that stands in its way (a figure
// with a graphic stops the party, any figure stops an event).
TEST_F(LoopingMap, ALapLooksOnlyAtTheEventsNearItsCells) {
  constexpr int32_t CROWD = 400;
  constexpr int32_t SPACING = 5;
  constexpr int32_t BLOCKER = 1502;
  const struct {
    const char* name;
    bool across;  // along the strip's row, else down its column
    bool playerWalks;
    bool blockerShown;  // with a graphic
    bool stops;
  } cases[] = {
      {"across, the player passes a figure without a graphic", true, true, false, false},
      {"across, the player stops at a figure", true, true, true, true},
      {"across, an event stops at a figure without a graphic", true, false, false, true},
      {"down, the player passes a figure without a graphic", false, true, false, false},
      {"down, the player stops at a figure", false, true, true, true},
      {"down, an event stops at a figure without a graphic", false, false, false, true},
  };
  for (const int32_t length : {1000, 8000}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", length " << length);
      MakeMap(c.across ? length : 1, c.across ? 1 : length);
      gMap.loopX = c.across;
      gMap.loopY = !c.across;
      gMap.events.reserve(CROWD + 2);
      Place(gPlayer, 18, 18);
      auto at = [&c](int32_t place) { return c.across ? std::pair(place, 0) : std::pair(0, place); };
      // The crowd lets everyone through but is looked at all the same.
      for (int32_t i = 0; i < CROWD; ++i) {
        const auto [x, y] = at(SPACING * i);
        AddEvent(10 + i, x, y).through = 1;
      }
      const auto [blockerX, blockerY] = at(BLOCKER);
      AddEvent(2, blockerX, blockerY, c.blockerShown);
      const auto [startX, startY] = at(1);
      Game_Character& walker = c.playerWalks ? static_cast<Game_Character&>(gPlayer) : AddEvent(1, startX, startY);
      Place(walker, startX, startY);
      const int32_t lap = 2 * length * (gChipSize / 2);
      const int64_t looksBefore = CountEventLooks();
      walker.MoveByPixels(c.across ? lap : 0, c.across ? 0 : lap);
      EXPECT_LE(CountEventLooks() - looksBefore, 3 * static_cast<int64_t>(gMap.events.size()));
      // Across, the walker's box stops a column short of the blocker's; down,
      // its feet row stops on the blocker's head row.
      const int32_t end = c.stops ? (c.across ? BLOCKER - 2 : BLOCKER - 1) : 1 + 2 * length;
      EXPECT_EQ(c.across ? walker.x : walker.y, end);
      gMap.events.clear();
    }
  }
}

// A figure that crosses the right or the bottom seam by pixels and stops off
// its cell is wrapped with its offset, as one that stops on a cell is, and a
// save of it taken before the wrap loads to the same.
TEST_F(LoopingMap, AFigureThatCrossesTheFarSeamByPixelsWrapsWithItsOffset) {
  for (const MoverCase& c : MOVER_CASES) {
    SCOPED_TRACE(c.name);
    MakeMap(20, 20);
    gMap.loopX = gMap.loopY = 1;
    Place(gPlayer, 18, 18);
    // From tile 19 by a chip and 4 pixels: cell 40 of 40, offset 4.
    const int32_t startX = c.across ? 38 : 4;
    const int32_t startY = c.across ? 4 : 38;
    Game_Character& mover = c.player ? static_cast<Game_Character&>(gPlayer) : AddEvent(1, startX, startY);
    Place(mover, startX, startY);
    mover.MoveByPixels(c.across ? gChipSize + 4 : 0, c.across ? 0 : gChipSize + 4);
    SaveStream saved = WrittenForReading([&mover](SaveStream& out) { mover.SaveState(out); });
    for (const bool loaded : {false, true}) {
      SCOPED_TRACE(loaded ? "loaded" : "moved");
      if (loaded) {
        ASSERT_TRUE(mover.LoadState(saved));
      }
      UpdateMover(c, mover);
      EXPECT_EQ(c.across ? mover.x : mover.y, 0);
      EXPECT_EQ(c.across ? mover.pixelOffsetX : mover.pixelOffsetY, 4);
      EXPECT_EQ(c.across ? mover.drawX : mover.drawY, DrawnCellPosition(0, 4));
    }
    gMap.events.clear();
  }
}

// On the longest map that loops both ways, a cell sent far before the map
// wraps by two map widths. At chips of 48, a figure drawn three quarters of
// a lap from its cell would be carried past the int32 range: it is placed on
// its wrapped cell as a load places it, and a pixel move from there adds to a
// position that fits.
TEST_F(LoopingMap, AWrapPastTheDrawnRangePlacesTheFigureOnItsCell) {
  constexpr int32_t FAR_TILE = -16777217;
  // Held at -2^24 cells, then raised by two laps of 16,777,214 cells.
  constexpr int32_t WRAPPED = -(1 << 24) + 2 * 2 * (MAP_MAX_SIDE - 1);
  gChipSize = MAP_LARGEST_CHIP;
  const int64_t lap = 2LL * (MAP_MAX_SIDE - 1) * 2 * gChipSize;
  const auto farDrawn = static_cast<int32_t>(DrawnCellPosition(-(1 << 24)) + lap * 3 / 4);
  for (const MoverCase& c : MOVER_CASES) {
    SCOPED_TRACE(c.name);
    Game_Character& mover = SendAlongLongestStrip(c, 18, FAR_TILE);
    (c.across ? mover.drawX : mover.drawY) = farDrawn;
    UpdateMover(c, mover);
    mover.MoveByPixels(c.across ? 3 : 0, c.across ? 0 : 3);
    EXPECT_EQ(c.across ? mover.x : mover.y, WRAPPED);
    EXPECT_EQ(c.across ? mover.drawX : mover.drawY, DrawnCellPosition(WRAPPED, 3));
    gMap.events.clear();
    mover.through = 0;
  }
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
