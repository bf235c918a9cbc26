#pragma once
// The movers of the looping-map tests: the player and an event along either
// axis, sent along the longest strip a map may loop.
#include "map/MapTestSupport.h"

namespace map_test {

struct MoverCase {
  const char* name;
  bool across;
  bool player;
};
inline constexpr MoverCase MOVER_CASES[] = {
    {"the player across", true, true},
    {"the player down", false, true},
    {"an event across", true, false},
    {"an event down", false, false},
};

class LoopingMapTest : public MapTest {
 protected:
  // The mover of c (the player, or event 1 added) on cell (cell, cell) of the
  // longest strip along its axis, looping both ways, then sent to farTile
  // along it by the character query. The strip is too long to hold its tiles
  // here: the mover goes through.
  static Game_Character& SendAlongLongestStrip(const MoverCase& c, int32_t cell, int32_t farTile) {
    gMap.mapData.header.width = c.across ? MAP_MAX_SIDE - 1 : 2;
    gMap.mapData.header.height = c.across ? 2 : MAP_MAX_SIDE - 1;
    gMap.loopX = gMap.loopY = 1;
    Game_Character& mover = c.player ? static_cast<Game_Character&>(gPlayer) : AddEvent(1, cell, cell);
    Place(mover, cell, cell);
    mover.through = 1;
    const int32_t field = c.across ? 0 : 1;  // tile X or Y
    gVariables.SetNumber((c.player ? VAR_ID_PARTY_INFO_BASE : VAR_ID_EVENT_INFO_BASE + 10) + field, farTile);
    return mover;
  }

  // One frame of the mover: the player's move phase or the event's update.
  static void UpdateMover(const MoverCase& c, Game_Character& mover) {
    if (c.player) {
      gPlayer.UpdateMovePhase();
    } else {
      static_cast<Game_Event&>(mover).Update();
    }
  }
};

}  // namespace map_test
