#include "tests/fuzz/SmallGameTour.h"

#include <string>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "interpreter/EventCommandCodes.h"
#include "map/Game_Character.h"
#include "tests/fuzz/SmallGameRun.h"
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
constexpr int32_t MOVE_CHARACTER_BY_PIXELS = 0x71;
constexpr int32_t FIRST_EVENT = 0;
constexpr int32_t WAIT_FRAMES = 2;
constexpr int32_t TOUR_DATA_VERSION = 310;

// Word, number, frames, divisions, pattern, opacity, x, y, zoom, angle.
Game_EventCommand ShowPicture(int32_t word, int32_t number, const std::string& source) {
  return fixture::MakeCommand(CMD_PICTURE, {word, number, 0, 1, 1, 0, 255, 40, 30, 100, 0}, {source});
}

// Effect word, frames, character, unused, pixels across and down.
Game_EventCommand MoveByPixels(int32_t character, int32_t dx, int32_t dy) {
  return fixture::MakeCommand(CMD_EFFECT, {MOVE_CHARACTER_BY_PIXELS, 0, character, 0, dx, dy});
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
  lines.push_back(MoveByPixels(CHARACTER_ID_PLAYER, 5, 3));
  lines.push_back(MoveByPixels(FIRST_EVENT, -3, 5));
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

void RunSmallGameTour(int32_t frames) {
  Game_Scene scene;
  StartSmallGame(scene);
  gSceneState.reservedCommonEvent = 0;
  RunSmallGameFrames(scene, frames);
}

}  // namespace fuzz
