#include "tests/fuzz/SmallGameTour.h"

#include <string>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Character.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"
#include "tests/support/PixelMoveLine.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/SmallGame.h"

namespace fuzz {
namespace {

// Route steps: through walls, a step each way.
constexpr uint8_t ROUTE_MOVE_DOWN = 0;
constexpr uint8_t ROUTE_MOVE_LEFT = 1;
constexpr uint8_t ROUTE_MOVE_RIGHT = 2;
constexpr uint8_t ROUTE_MOVE_UP = 3;
constexpr uint8_t ROUTE_THROUGH_ON = 38;
// Picture words: bit 25 follows the map's scroll, 0x20 shows a text.
constexpr int32_t SHOW_FOLLOWING_MAP = 1 << 25;
constexpr int32_t SHOW_TEXT = 0x20;
// Effect word: the target in nibble 0, the effect from bit 4.
constexpr int32_t FIRST_EVENT = 0;
constexpr int32_t WAIT_FRAMES = 2;
constexpr int32_t TOUR_DATA_VERSION = 310;
// The variable operation+'s map-position query: nibble 3 of its flags the
// kind, bit 5 a place in cells (else in tiles), bits 16-23 the field.
constexpr int32_t POSITION_QUERY = 2 << 12;
constexpr int32_t POSITION_IN_CELLS = 0x20;
constexpr int32_t POSITION_FIELDS = 20;

// Word, number, frames, divisions, pattern, opacity, x, y, zoom, angle.
Game_EventCommand ShowPicture(int32_t word, int32_t number, const std::string& source) {
  return fixture::MakeCommand(CMD_PICTURE, {word, number, 0, 1, 1, 0, 255, 40, 30, 100, 0}, {source});
}

// Every field of the map-position query, in cells and in tiles, at a place
// outside every map and at one that only a far map's side reaches, into a
// self variable of the tour: the outside check weighs each against the map.
void AddPositionQueries(Game_CommandList& lines) {
  const struct {
    int32_t x;
    int32_t y;
  } places[] = {{-1, -1}, {1, VAR_ID_REFERENCE_MIN - 1}};
  for (const auto& place : places) {
    for (const int32_t unit : {POSITION_IN_CELLS, 0}) {
      for (int32_t field = 0; field < POSITION_FIELDS; ++field) {
        lines.push_back(fixture::MakeCommand(
            CMD_SET_VARIABLE_EX,
            {VAR_ID_THIS_COMMON_SELF_BASE, POSITION_QUERY | unit | field << 16, place.x, place.y}));
      }
    }
  }
}

void AddMapLines(Game_CommandList& lines) {
  Game_EventCommand route = fixture::MakeCommand(CMD_MOVE_ROUTE, {CHARACTER_ID_PLAYER});
  route.moveRoute.Fill().commands = {{ROUTE_THROUGH_ON, {}, {}},
                                     {ROUTE_MOVE_RIGHT, {}, {}},
                                     {ROUTE_MOVE_DOWN, {}, {}},
                                     {ROUTE_MOVE_LEFT, {}, {}},
                                     {ROUTE_MOVE_UP, {}, {}}};
  lines.push_back(route);
  lines.push_back(ShowPicture(SHOW_FOLLOWING_MAP, 1, fixture::SMALL_GAME_PICTURE));
  lines.push_back(ShowPicture(SHOW_TEXT, 2, "\\c[1]text"));
  lines.push_back(PixelMoveLine(CHARACTER_ID_PLAYER, 5, 3));
  lines.push_back(PixelMoveLine(FIRST_EVENT, -3, 5));
  AddPositionQueries(lines);
  lines.push_back(fixture::MakeCommand(CMD_WAIT, {WAIT_FRAMES}));
}

}  // namespace

const Game_CommonEvents& SmallGameTourEvents() {
  static const Game_CommonEvents events = [] {
    Game_CommonEvents made;
    made.Resize(1);
    Game_CommandList& lines = made[0].commands;
    lines.clear();
    AddMapLines(lines);
    lines.push_back(fixture::MakeCommand(CMD_MOVE_PLACE, {CHARACTER_ID_PLAYER, 0, 0, fixture::SMALL_GAME_LOOPING_MAP}));
    AddMapLines(lines);
    lines.push_back(fixture::MakeCommand(CMD_CHOICE, {2}, {"a", "b"}));
    lines.push_back(fixture::MakeCommand(CMD_END_OF_LIST));
    return made;
  }();
  return events;
}

void ResetSmallGameForTour() { ResetSmallGame(TOUR_DATA_VERSION, SmallGameTourEvents()); }

int RunTourInput(void (*run)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
  static const bool prepared = (PrepareSmallGame(SmallGameTourEvents()), true);
  (void)prepared;
  RunReader(run, data, size);
  return 0;
}

void RunSmallGameTour(int32_t frames) {
  Game_Scene scene;
  StartSmallGame(scene);
  gSceneState.reservedCommonEvent = 0;
  RunSmallGameFrames(scene, frames);
}

}  // namespace fuzz

// Texts drawn by the tour load the system's font configuration once for the
// whole run; its memory is freed only at the end of the run, out of the leak
// check's reach while it lives.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
