// A character that an event parks far off the map (a natural way to hide
// it) walks there frame by frame and is drawn there: off the screen, never
// wrapped back onto the map, however far the cell it was given.
#include <gtest/gtest.h>

#include <climits>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapCharacterInfo.h"
#include "support/RuntimeReset.h"

namespace {

constexpr int PARKED_FRAMES = 400;
constexpr int32_t EVENT_ID = 1;
// Information fields of a character: its cell X and Y.
constexpr int32_t CELL_X_FIELD = 2;
constexpr int32_t CELL_Y_FIELD = 3;
constexpr int32_t START_CELL = 10;

// A 20 x 15 map of open tiles with the player and event 1 on cell 10, 10.
void MakeOpenMap() {
  gMap.mapId = 0;  // a map is in place: the frames transfer no player
  gMap.mapData.header.width = 20;
  gMap.mapData.header.height = 15;
  gMap.mapData.RebuildLayers();
  gMap.mapData.layers[0].assign(gMap.mapData.layers[0].size(), 0);
  gMap.tileFlags.assign(64, 0);
  gMap.tileTags.assign(64, 0);
  Game_Event& event = gMap.events.emplace_back();
  event.id = EVENT_ID;
  for (Game_Character* c : {static_cast<Game_Character*>(&gPlayer), static_cast<Game_Character*>(&event)}) {
    c->SetPosition(START_CELL, START_CELL, 1);
  }
}

// Whether the character's feet lie within two chips of the screen.
bool NearTheScreen(const Game_Character& c) {
  const int32_t x = c.GetScreenX(false);
  const int32_t y = c.GetScreenY(false);
  const int32_t margin = 2 * gChipSize;
  return x > -margin && x < gScreenWidth + margin && y > -margin && y < gScreenHeight + margin;
}

TEST(ParkedCharacter, ACharacterParkedFarOffTheMapIsDrawnOffTheScreen) {
  // Each cell is given to the player and to event 1, on either axis.
  const struct {
    const char* name;
    int32_t cell;
  } cases[] = {
      {"far", 1000000000},
      {"smallest", INT32_MIN},
      {"past the former limit", (1 << 28) - 1},
      {"walks off", 100000},
  };
  const RestoreRuntimeState restore;
  for (const auto& c : cases) {
    for (const bool player : {true, false}) {
      for (const int32_t field : {CELL_X_FIELD, CELL_Y_FIELD}) {
        SCOPED_TRACE(testing::Message() << c.name << (player ? ", player" : ", event") << ", field " << field);
        ResetRuntimeState();
        InstallMapCharacterInfo();
        gSceneState.runState = RUN_STATE_RUNNING;
        MakeOpenMap();
        const Game_Character& parked = player ? static_cast<const Game_Character&>(gPlayer) : gMap.events[0];
        ASSERT_TRUE(NearTheScreen(parked));
        const int32_t base = player ? VAR_ID_PARTY_INFO_BASE : VAR_ID_EVENT_INFO_BASE + 10 * EVENT_ID;
        gVariables.SetNumber(base + field, c.cell);
        Game_Scene scene;
        for (int frame = 0; frame < PARKED_FRAMES; ++frame) scene.UpdateFrame();
        EXPECT_FALSE(NearTheScreen(parked)) << parked.GetScreenX(false) << ", " << parked.GetScreenY(false);
      }
    }
  }
}

}  // namespace
