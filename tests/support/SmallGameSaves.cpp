/*
 * Builds saves that load tests feed to the small fixture game. A snapshot matching one map of that
 * game can take one of the named far edits, each of which pushes a single saved field to the edge
 * of its range. PlainSaveFile then writes the snapshot as a save file with its scrambling undone
 * and its seed bytes zeroed. The common events given here start by loading slot 1, and then move
 * characters and query fields every frame. The snapshot sets common event 0's self variable 11;
 * the autorun branches on that mark, and SmallGameSaveIsLoaded reads it from the running globals.
 */
#include "tests/support/SmallGameSaves.h"

#include <climits>

#include "data/Game_MapData.h"
#include "data/Game_Variables.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Event.h"
#include "save/SaveFileFormat.h"
#include "tests/support/PixelMoveLine.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/SmallGame.h"

namespace {

using fixture::SMALL_GAME_LOOPING_MAP;
using fixture::SMALL_GAME_START_MAP;

// Adding an index to this base names that self variable of the running common event, as
// LOADED_MARK and QUERY_ANSWER do.
constexpr int32_t SELF_VARIABLE_BASE = 1600000;
// The self variable of common event 0 that marks a loaded game.
constexpr int32_t LOADED_MARK = 11;
constexpr int32_t BRANCH_EQUAL_LITERAL = 2 | 0x10;
constexpr int32_t LOAD_OPERATION = 1;
constexpr int32_t LOADED_SLOT = 1;
// The information queries: a self variable takes each answer; nibble 3 of
// the flags names what is asked.
constexpr int32_t QUERY_ANSWER = SELF_VARIABLE_BASE + 10;
constexpr int32_t QUERY_CHARACTER = 1 << 12;
constexpr int32_t QUERY_PICTURE = 4 << 12;
// The querying event asks about fields 0 to 22 of each subject.
constexpr int32_t QUERY_FIELDS = 23;
constexpr int32_t QUERIED_PICTURE = 1;
// The tile flags the save holds: every chip of the tile set passable.
constexpr size_t TILE_FLAGS = 64;
// 1 << 30 is half of the positive int32 range.
constexpr int32_t NEAR_HALF_RANGE = 1 << 30;

// A command with no string arguments, at indent 0 unless one is given.
Game_EventCommand Line(int32_t code, std::vector<int32_t> arguments = {}, uint8_t indent = 0) {
  return fixture::MakeCommand(code, std::move(arguments), {}, indent);
}

// A picture with the given number, aimed at (40, 30) and fully opaque. The caller sets its image
// source or its text.
Game_Picture ShownPicture(int32_t number) {
  Game_Picture picture;
  picture.saved.number = number;
  picture.saved.x.target = 40;
  picture.saved.y.target = 30;
  picture.saved.opacity.target = 255;
  return picture;
}

// Index 0 holds the image picture and index 1 the text picture, in the order SmallGameSave sets
// them. The far edits reach the pictures through these.
Game_PictureRecord& ImagePicture(Game_Snapshot& save) { return save.pictures.pictures[0].saved; }
Game_PictureRecord& TextPicture(Game_Snapshot& save) { return save.pictures.pictures[1].saved; }
PictureEffects& ImageEffects(Game_Snapshot& save) { return ImagePicture(save).effects; }
Game_Character& FirstFollower(Game_Snapshot& save) { return save.player.followers[0]; }
Game_Event& FirstEvent(Game_Snapshot& save) { return save.map.events[0]; }

// The player stepped in the frame of the save, the followers' trail in
// direction dir: the first follower takes its step after the load.
void FollowerStepping(Game_Snapshot& save, int16_t dir) {
  save.player.steppedThisFrame = 1;
  // Eight trail entries, all equal to dir, so the follower's first step after the load goes that
  // way.
  save.player.followTrail.assign(8, dir);
}

void SavedFlash(Game_Character& character, uint32_t colour, int32_t cycle, int32_t counter, int32_t mode) {
  character.flashColor = colour;
  character.flashCycle = cycle;
  character.flashCounter = counter;
  character.flashMode = mode;
}

// The map's size as the save gives it, its layers read again from the map
// file (a longer side than MAP_MAX_SIDE is a damaged save).
void SizeWithoutLayers(Game_Snapshot& save, int32_t width, int32_t height) {
  save.system.noTileLayersInSave = 1;
  save.map.mapData.header.width = width;
  save.map.mapData.header.height = height;
  // The layers are rebuilt after the header changes, so they match the size the edit gives.
  save.map.mapData.RebuildLayers();
}

// A zoom of 1 % centred far above and left of the map.
void ZoomFarAbove(Game_Snapshot& save) {
  Game_Map& map = save.map;
  // Start and target of the counted zoom are the same value, so no zoom change is in progress. The
  // centre is at INT32_MIN on both axes.
  map.zoom.target = map.zoom.start = {INT32_MIN, INT32_MIN, 1};
  map.zoomX = map.zoomY = INT32_MIN;
  map.zoomPercent = 1;
}

// Each row gives a name, the small game map the snapshot is built on, and the edit applied to that
// snapshot.
constexpr FarSavedValue FAR_SAVED_VALUES[] = {
    {"picture_timer_far_past_its_total", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       // A timer at INT32_MAX against a total of 1, far past the total a load holds it to.
       ImagePicture(save).changeTimer = INT32_MAX;
       ImagePicture(save).changeTotal = 1;
     }},
    {"picture_corners_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImagePicture(save).fourCornerMode = 1;
       ImagePicture(save).cornerX.target = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
       ImagePicture(save).cornerY.target = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
     }},
    {"picture_blink_period_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).blink = {PICTURE_COLOR_NORMAL, INT32_MAX - 1, 0, 0};
     }},
    {"picture_blink_period_half_the_range", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).blink = {PICTURE_COLOR_NORMAL, NEAR_HALF_RANGE, 0, 0};
     }},
    {"picture_blink_phase_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).blink = {PICTURE_COLOR_NORMAL, 5, INT32_MIN, 0};
     }},
    {"picture_beat_period_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).beat = {50, 50, 0, INT32_MAX - 1, 0};
     }},
    {"picture_beat_period_half_the_range", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).beat = {50, 50, 0, NEAR_HALF_RANGE, 0};
     }},
    {"picture_beat_pause_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).beat = {50, 50, 0, 1, INT32_MIN};
     }},
    {"picture_beat_phase_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImageEffects(save).beat = {50, 50, INT32_MIN, 1, 0};
     }},
    {"picture_animation_countdown_far_below", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { ImageEffects(save).animation = {1, 3, -INT32_MAX, 1, 1, 1}; }},
    {"picture_animation_from_end_to_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { ImageEffects(save).animation = {INT32_MAX - 1, INT32_MIN, 1, 1, 1, 1}; }},
    {"picture_animation_pattern_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { ImageEffects(save).animation = {1, 3, 1, 1, 1, INT32_MAX}; }},
    {"picture_tint_far_past_its_total", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       CountedChange<1>& tint = ImageEffects(save).tint;
       tint.target = {INT32_MIN};
       tint.start = {INT32_MAX};
       // Left is far past the total of 1, and start and target sit at opposite ends of int32, so
       // the change spans the whole range.
       tint.left = INT32_MAX;
       tint.total = 1;
     }},
    {"picture_colour_at_the_ends", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       ImagePicture(save).color.target = {INT32_MAX - 1, INT32_MIN, 0};
     }},
    {"shape_picture_size_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       // A square shape picture, with its divisions and zooms all at INT32_MAX.
       ImagePicture(save).sourceName = "<SQUARE>";
       ImagePicture(save).isFramePicture = 1;
       ImagePicture(save).shapeKind = PICTURE_SHAPE_SQUARE;
       ImagePicture(save).divisionX = ImagePicture(save).divisionY = INT32_MAX;
       ImagePicture(save).zoomX.target = ImagePicture(save).zoomY.target = INT32_MAX;
     }},
    {"text_picture_scale_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       TextPicture(save).effects.scale.target = {INT32_MAX, INT32_MAX, INT32_MIN};
     }},
    {"event_tile_graphic_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       FirstEvent(save).SetGraphic("");
       FirstEvent(save).tileGraphic = INT32_MAX;
     }},
    {"map_width_at_its_limit_without_layers", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { SizeWithoutLayers(save, MAP_MAX_SIDE, 0); }},
    {"map_height_at_its_limit_without_layers", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { SizeWithoutLayers(save, 0, MAP_MAX_SIDE); }},
    {"map_width_at_its_limit_without_layers_looping", SMALL_GAME_LOOPING_MAP,
     [](Game_Snapshot& save) { SizeWithoutLayers(save, MAP_MAX_SIDE, 0); }},
    {"map_height_at_its_limit_without_layers_looping", SMALL_GAME_LOOPING_MAP,
     [](Game_Snapshot& save) { SizeWithoutLayers(save, 0, MAP_MAX_SIDE); }},
    {"follower_step_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       FollowerStepping(save, DIR_RIGHT);
       FirstFollower(save).x = 2;
       // From x 2, a step of INT32_MAX - 1 to the right here, and -INT32_MAX to the left in the
       // next row, carries the follower's step to the edge of int32 in each direction.
       FirstFollower(save).stepSize = INT32_MAX - 1;
     }},
    {"follower_step_at_the_other_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       FollowerStepping(save, DIR_LEFT);
       FirstFollower(save).x = 2;
       FirstFollower(save).stepSize = -INT32_MAX;
     }},
    {"follower_x_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       FollowerStepping(save, DIR_LEFT);
       // x at INT32_MIN while stepping left, first on the plain map and then on the looping one.
       FirstFollower(save).x = INT32_MIN;
     }},
    {"follower_x_at_the_end_looping", SMALL_GAME_LOOPING_MAP,
     [](Game_Snapshot& save) {
       FollowerStepping(save, DIR_LEFT);
       FirstFollower(save).x = INT32_MIN;
     }},
    {"event_x_at_the_end", SMALL_GAME_START_MAP, [](Game_Snapshot& save) { FirstEvent(save).x = INT32_MAX; }},
    {"event_y_at_the_end", SMALL_GAME_START_MAP, [](Game_Snapshot& save) { FirstEvent(save).y = INT32_MAX; }},
    {"event_x_at_the_end_looping", SMALL_GAME_LOOPING_MAP, [](Game_Snapshot& save) { FirstEvent(save).x = INT32_MAX; }},
    // A flash the program never makes: held at the load to its modes and
    // its counter's run (map/Game_CharacterSave.cpp).
    {"event_flash_counter_at_the_end", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { SavedFlash(FirstEvent(save), 256, 1, INT32_MAX - 1, 1633826315); }},
    {"event_flash_counter_far_below", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) { SavedFlash(FirstEvent(save), 0xC86464, 1, INT32_MIN, 1); }},
    // The two zoom saves run clean once the tile renderer holds the zoomed
    // tile range it walks, whatever set the zoom (map/TileMapRenderer.cpp).
    {"map_zoom_centred_far_above", SMALL_GAME_START_MAP, ZoomFarAbove},
    {"map_zoom_centred_far_above_big_chips", SMALL_GAME_START_MAP,
     [](Game_Snapshot& save) {
       // The same far zoom, with bigChipMode also set.
       ZoomFarAbove(save);
       save.system.bigChipMode = 1;
     }},
};

}  // namespace

// The size comes from SMALL_GAME_MAP_SIZES for mapId, which must be a valid index into that table.
Game_Snapshot SmallGameSave(int32_t mapId) {
  Game_Snapshot save;
  Game_Map& map = save.map;
  map.mapId = mapId;
  map.mapData.header.width = fixture::SMALL_GAME_MAP_SIZES[mapId][0];
  map.mapData.header.height = fixture::SMALL_GAME_MAP_SIZES[mapId][1];
  map.mapData.RebuildLayers();
  // The first layer is filled with chip 0.
  map.mapData.layers[0].assign(map.mapData.layers[0].size(), 0);
  map.tileFlags.assign(TILE_FLAGS, 0);
  map.events.resize(fixture::SMALL_GAME_MAP_EVENTS);
  for (int32_t i = 0; i < fixture::SMALL_GAME_MAP_EVENTS; ++i) {
    Game_Event& event = map.events[static_cast<size_t>(i)];
    event.id = i;
    // The save holds each event at twice the position SmallGameEventX and SmallGameEventY give.
    event.x = 2 * fixture::SmallGameEventX(mapId, i);
    event.y = 2 * fixture::SmallGameEventY(mapId, i);
    event.SetGraphic(fixture::SMALL_GAME_CHARACTER);
  }
  save.player.SetGraphic(fixture::SMALL_GAME_CHARACTER);
  Game_Picture image = ShownPicture(1);
  image.saved.sourceName = fixture::SMALL_GAME_PICTURE;
  Game_Picture text = ShownPicture(2);
  text.saved.isStringPicture = 1;
  text.saved.stringText = "text";
  save.pictures.pictures = {image, text};
  // Two rows of 100 self variables, one for each event SmallGameLoadingEvents builds. Only event
  // 0's variable 11 is set: it is the mark the autorun branches on.
  save.variables.commonSelfNumbers.assign(2, std::vector<int32_t>(100, 0));
  save.variables.commonSelfNumbers[0][LOADED_MARK] = 1;
  Game_DatabaseType type;
  type.itemCodes = {1000};
  // One variable database type with one item, code 1000, and one datum holding 0.
  type.data.assign(1, Game_DatabaseData{{0}, {}});
  save.variableDatabase.types.push_back(type);
  return save;
}

std::span<const FarSavedValue> FarSavedValues() { return FAR_SAVED_VALUES; }

std::vector<uint8_t> PlainSaveFile(Game_Snapshot& snapshot, SavedFieldLog* fieldLog) {
  std::vector<uint8_t> file = BuildSaveFile(snapshot, "", fieldLog);
  UnscrambleSaveFile(file);
  // The built file is unscrambled, and the byte at each seed offset is set to 0.
  for (const int32_t offset : SAVE_SEED_OFFSETS) file[static_cast<size_t>(offset)] = 0;
  return file;
}

Game_CommonEvents SmallGameLoadingEvents() {
  Game_CommonEvents events;
  // Two events, one for each row of common self variables in SmallGameSave.
  events.Resize(2);
  // Both start conditions (0 = 0) always hold.
  Game_CommonEvent& loading = events[0];
  loading.startByte = static_cast<uint8_t>(0x20 | COMMON_EVENT_START_AUTORUN);
  loading.conditionVariable = 0;
  // The branch tests the loaded mark. When it is 1, the case shows a message and a choice and then
  // waits in a loop; otherwise it loads slot 1, whose snapshot carries the mark.
  loading.commands = {Line(CMD_BRANCH_NUMBER, {1, SELF_VARIABLE_BASE + LOADED_MARK, 1, BRANCH_EQUAL_LITERAL}),
                      Line(CMD_CASE, {1}),
                      fixture::MakeCommand(CMD_MESSAGE, {}, {"a"}, 1),
                      fixture::MakeCommand(CMD_CHOICE, {2}, {"a", "b"}, 1),
                      Line(CMD_LOOP, {}, 1),
                      Line(CMD_WAIT, {1000}, 2),
                      Line(CMD_LOOP_END, {}, 1),
                      Line(CMD_BRANCH_END),
                      Line(CMD_SAVE_LOAD, {LOAD_OPERATION, LOADED_SLOT}),
                      Line(CMD_WAIT, {1}),
                      Line(CMD_END_OF_LIST)};
  Game_CommonEvent& querying = events[1];
  // Parallel, so it runs beside the autorun.
  querying.startByte = static_cast<uint8_t>(0x20 | COMMON_EVENT_START_PARALLEL);
  querying.conditionVariable = 0;
  querying.commands.clear();
  // The loaded characters move by pixels every frame, from wherever the
  // save put them.
  for (const int32_t id : {CHARACTER_ID_PLAYER, CHARACTER_ID_FIRST_FOLLOWER, 0, 1}) {
    // A move and its reverse, so each character's net offset over the pair is zero.
    querying.commands.push_back(PixelMoveLine(id, 5, -3));
    querying.commands.push_back(PixelMoveLine(id, -5, 3));
  }
  for (int32_t field = 0; field < QUERY_FIELDS; ++field) {
    // For each of the 23 fields, picture 1 is asked once and then each of six characters, 161
    // queries in all. Every answer goes to self variable 10, overwriting the one before.
    querying.commands.push_back(Line(CMD_SET_VARIABLE_EX, {QUERY_ANSWER, QUERY_PICTURE, QUERIED_PICTURE, field}));
    for (const int32_t id : {CHARACTER_ID_PLAYER, CHARACTER_ID_FIRST_FOLLOWER, 0, 1, 2, 3}) {
      querying.commands.push_back(Line(CMD_SET_VARIABLE_EX, {QUERY_ANSWER, QUERY_CHARACTER, id, field}));
    }
  }
  // The list is closed with CMD_END_OF_LIST, as the loading event's list is.
  querying.commands.push_back(Line(CMD_END_OF_LIST));
  return events;
}

bool SmallGameSaveIsLoaded() {
  const std::vector<std::vector<int32_t>>& self = gVariables.commonSelfNumbers;
  // Returns false on an empty table or a row too short to hold the mark, rather than reading past
  // it.
  return !self.empty() && self[0].size() > LOADED_MARK && self[0][LOADED_MARK] == 1;
}
