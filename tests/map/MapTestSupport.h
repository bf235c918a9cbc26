#pragma once
// A map in memory for the map tests: W x H tiles of tile 0 (open), a flag
// table with room for tiles 0 to 31, the party on the map and events placed
// by hand. Tile n is flag index n + 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapCharacterInfo.h"
#include "tests/support/RuntimeStateTest.h"

namespace map_test {

constexpr int32_t MAP_ID = 1;
constexpr int32_t FLAG_TABLE_SIZE = 64;

inline int32_t FlagIndex(int32_t tile) { return tile + 32; }

constexpr int32_t VARIABLE_0 = VAR_ID_VARIABLE_BASE;

// A page shown while variable 0 equals value (always when value is -1).
inline Game_EventPage Page(int32_t value, const std::string& graphic, int32_t trigger = EVENT_TRIGGER_CONFIRM_KEY) {
  Game_EventPage page;
  page.graphic.fileName = graphic;
  page.conditions.leadingByte = static_cast<uint8_t>(trigger);
  page.route.flags = 0;
  if (value >= 0) {
    page.conditions.operators[0] = 0x21;  // in use, "=="
    page.conditions.left[0] = VARIABLE_0;
    page.conditions.right[0] = value;
  }
  // A command before the end of the list, so that starts can be requested.
  page.commands.insert(page.commands.begin(), Game_EventCommand());
  page.commands.front().SetCode(101);
  return page;
}

inline Game_MapEventData Record(int32_t id, int32_t tileX, int32_t tileY, std::vector<Game_EventPage> pages) {
  Game_MapEventData record;
  record.id = id;
  record.x = tileX;
  record.y = tileY;
  record.pages = std::move(pages);
  return record;
}

class MapTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    InstallMapCharacterInfo();
    SetErrorRecording(true);
    MakeMap(10, 10);
    // The player stands out of the way unless a test moves it.
    Place(gPlayer, 18, 18);
  }
  void TearDown() override { SetErrorRecording(false); }

  static void MakeMap(int32_t width, int32_t height) {
    gMap.mapId = MAP_ID;
    gMap.mapData.header.width = width;
    gMap.mapData.header.height = height;
    gMap.mapData.RebuildLayers();
    gMap.mapData.layers[0].assign(gMap.mapData.layers[0].size(), 0);
    gMap.tileFlags.assign(FLAG_TABLE_SIZE, 0);
    gMap.tileTags.assign(FLAG_TABLE_SIZE, 0);
    // References to added events stay valid.
    gMap.events.reserve(32);
  }

  // Tile (tileX, tileY) of layer becomes tile, whose flags are set.
  static void PutTile(int32_t layer, int32_t tileX, int32_t tileY, int32_t tile, int32_t flags) {
    gMap.mapData.SetTile(layer, tileX, tileY, tile);
    gMap.tileFlags[static_cast<size_t>(FlagIndex(tile))] = flags;
  }

  static void Place(Game_Character& character, int32_t x, int32_t y) {
    character.x = x;
    character.y = y;
    character.drawX = x * gChipSize * 2;
    character.drawY = y * gChipSize * 2;
  }

  // A map event with id at cell (x, y); with a graphic unless told otherwise.
  static Game_Event& AddEvent(int32_t id, int32_t x, int32_t y, bool graphic = true) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = id;
    event.through = 0;
    if (graphic) event.SetGraphic("CharaChip/a.png");
    Place(event, x, y);
    return event;
  }

  // Updates until the character stands on its cell; the frames taken.
  static int RunUntilStanding(Game_Character& character, int limit = 200) {
    int frames = 0;
    while (character.CheckMoving() && frames < limit) {
      character.Update();
      ++frames;
    }
    return frames;
  }

  static std::vector<std::string> Reports() {
    std::vector<std::string> texts;
    for (const ReportedError& report : TakeRecordedErrors()) texts.push_back(report.message);
    return texts;
  }
};

// A walk by pixels whose pixels moved are counted as its drawn move, which
// leaves out the whole laps of a looping map: the planted fault of the
// checks of the pixels moved.
inline void MoveByPixelsCountedAsDrawn(Game_Character& walker, int32_t dx, int32_t dy) {
  const int32_t startX = walker.drawX;
  const int32_t startY = walker.drawY;
  walker.MoveByPixels(dx, dy);
  walker.pixelMovedX = static_cast<int32_t>((int64_t{walker.drawX} - startX) / 4);
  walker.pixelMovedY = static_cast<int32_t>((int64_t{walker.drawY} - startY) / 4);
}

inline Game_MoveCommand Step(uint8_t code, std::vector<int32_t> ints = {}) {
  Game_MoveCommand command;
  command.code = code;
  command.ints = std::move(ints);
  return command;
}

inline Game_MoveRoute Route(std::vector<Game_MoveCommand> steps, uint8_t options = 0) {
  Game_MoveRoute route;
  route.options = options;
  route.commands = std::move(steps);
  return route;
}

}  // namespace map_test
