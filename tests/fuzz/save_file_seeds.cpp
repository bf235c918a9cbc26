// Save files as this runtime writes them, unscrambled and with their seeds
// cleared: a default game, one with variables, pictures and a map, and the
// small game the target loads them into (tests/fuzz/SmallGame.h) saved on
// each of its maps, then with one saved value at a far end of its range
// each: values the loaded game once took into undefined arithmetic.
#include <climits>
#include <string>

#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Snapshot empty;
  seeds.Add("default", PlainSaveFile(empty));
  Game_Snapshot filled;
  filled.variables.variableSets = {{1, 2, 3}};
  filled.variables.stringVariables = {"一", "two"};
  filled.map.mapData.header.width = 3;
  filled.map.mapData.header.height = 2;
  filled.map.mapData.RebuildLayers();
  filled.map.events.resize(2);
  filled.pictures.pictures.resize(2);
  filled.pictures.pictures[0].saved.number = 1;
  filled.pictures.pictures[1].saved.number = 7;
  filled.pictures.pictures[1].saved.isStringPicture = 1;
  filled.pictures.pictures[1].saved.stringText = "text";
  Game_DatabaseType type;
  type.itemCodes = {1000, 2000};
  type.data.assign(1, Game_DatabaseData{{5}, {"cell"}});
  filled.variableDatabase.types.push_back(type);
  seeds.Add("filled", PlainSaveFile(filled));
  for (const int32_t mapId : {fixture::SMALL_GAME_START_MAP, fixture::SMALL_GAME_LOOPING_MAP}) {
    Game_Snapshot save = SmallGameSave(mapId);
    seeds.Add("small_game_map" + std::to_string(mapId), PlainSaveFile(save));
  }
  for (const FarSavedValue& far : FarSavedValues()) {
    Game_Snapshot save = SmallGameSave(far.mapId);
    far.set(save);
    seeds.Add(far.name, PlainSaveFile(save));
  }
  // The game-system record, and the image picture's blur, with one value
  // at a far end each.
  const struct {
    const char* name;
    void (*set)(Game_Snapshot& save);
  } farSystemValues[] = {
      {"system_play_time_at_the_end", [](Game_Snapshot& save) { save.system.playTimeSeconds = INT32_MAX; }},
      {"system_frame_counter_at_the_end", [](Game_Snapshot& save) { save.system.frameCounter = INT32_MAX; }},
      {"system_choice_x_at_the_end", [](Game_Snapshot& save) { save.system.choiceWindowX = INT32_MIN; }},
      {"system_choice_spacing_at_the_end", [](Game_Snapshot& save) { save.system.choiceSpacingB = INT32_MAX; }},
      {"system_text_shadow_near_the_end", [](Game_Snapshot& save) { save.system.textShadowOffset = INT32_MAX - 1; }},
      {"system_choice_cursor_blend_at_the_end", [](Game_Snapshot& save) { save.system.choiceCursorBlend = INT32_MAX; }},
      {"system_ruby_size_at_the_end", [](Game_Snapshot& save) { save.system.rubyFontSize = INT32_MAX; }},
      {"system_message_place_at_the_end",
       [](Game_Snapshot& save) { save.system.messageWindowX = save.system.messageWindowY = INT32_MAX; }},
      {"picture_blur_of_2_to_the_24",
       [](Game_Snapshot& save) {
         save.pictures.pictures[0].saved.imageFilters = {{2, 1 << 24, 0, 0, 0}};
       }},
  };
  for (const auto& far : farSystemValues) {
    Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
    far.set(save);
    seeds.Add(far.name, PlainSaveFile(save));
  }
}
