// Pictures shown from a file and from a text, moved over frames and erased,
// with plain and extreme operands; every command code once with zero
// operands and once with extreme ones, followed by a wait so that the frames
// after it run what it set up; and lines that reach the int32 range's ends,
// with extremes written in them, read from a variable or stored as a text.
#include <string>

#include "data/VariableIds.h"
#include "interpreter/EventCommandCodes.h"
#include "tests/fuzz/CommandInput.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t SHOW_FROM_FILE = 0x0;
constexpr int32_t SHOW_TEXT = 0x20;
constexpr int32_t MOVE = 0x1;
constexpr int32_t ERASE = 0x2;
constexpr int32_t WAIT_FRAMES = 3;
// Effect command words: the target in nibble 0, the effect from bit 4.
constexpr int32_t SHAKE_CHARACTER = 0x11;
constexpr int32_t MOVE_CHARACTER_BY_PIXELS = 0x71;
constexpr int32_t SCREEN_FILTER_TURN = 0xB2;
constexpr int32_t SCREEN_BLUR = 0xD2;
constexpr int32_t SIMULATE_KEYBOARD = 0x10000000;
constexpr int32_t SIMULATE_MOUSE_POSITION = 0x20000008;
constexpr int32_t PLAYER = -2;
constexpr int32_t FIRST_EVENT = 0;

struct ExtremeLine {
  const char* name;
  int32_t code;
  std::vector<int32_t> operands;
  int32_t times;
};

// Word, number, frames, divisions, pattern, opacity, x, y, zoom, angle,
// name variable, colour, delay.
std::vector<int32_t> PictureOperands(int32_t word, int32_t x, int32_t zoom, int32_t angle, int32_t frames) {
  return {word, 1, frames, 1, 1, 0, 255, x, 100, zoom, angle, 0, 0, 0};
}

std::vector<uint8_t> PictureRun(uint8_t runOptions, int32_t x, int32_t zoom, int32_t angle, int32_t frames) {
  CommandInputWriter writer(runOptions);
  writer.Add(CMD_PICTURE, PictureOperands(SHOW_FROM_FILE, x, zoom, angle, frames), 0, {fixture::SMALL_GAME_PICTURE});
  writer.Add(CMD_PICTURE, PictureOperands(SHOW_TEXT, x, zoom, angle, frames), 0, {"\\f[24]text"});
  writer.Add(CMD_WAIT, {WAIT_FRAMES});
  writer.Add(CMD_PICTURE, PictureOperands(MOVE, x / -2, zoom, angle / -2, frames));
  writer.Add(CMD_WAIT, {WAIT_FRAMES});
  writer.Add(CMD_PICTURE, {ERASE, 1, frames});
  return writer.Bytes();
}

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  seeds.Add("picture_plain", PictureRun(0, 100, 100, 45, 2));
  seeds.Add("picture_extreme", PictureRun(0, INT32_MAX, INT32_MIN, 1 << 30, 1 << 24));
  seeds.Add("picture_page_old_order",
            PictureRun(COMMAND_RUN_AS_PAGE | COMMAND_RUN_OLD_ORDER, -(1 << 24), 1 << 30, INT32_MIN, INT32_MAX));
  // A screen zoom of 1 % centred 2^31 pixels up and left of the map.
  CommandInputWriter farZoom(COMMAND_RUN_AS_PAGE);
  farZoom.Add(CMD_EFFECT, {0x02, 1, 0, 0, INT32_MIN, INT32_MIN, INT32_MIN});
  farZoom.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("map_zoom_far", farZoom.Bytes());
  // Effect command: word, frames, character, unused, three values.
  const ExtremeLine lines[] = {
      {"shake_player_y_largest",
       CMD_EFFECT,
       {SHAKE_CHARACTER, 1, PLAYER, 0, 0, CommandInputVariableHolding(INT32_MAX), 9},
       1},
      {"shake_event_x_largest",
       CMD_EFFECT,
       {SHAKE_CHARACTER, 1, FIRST_EVENT, 0, CommandInputVariableHolding(INT32_MAX), 0, 9},
       1},
      {"shake_player_smallest", CMD_EFFECT, {SHAKE_CHARACTER, 1, PLAYER, 0, INT32_MIN, INT32_MIN, 10}, 1},
      {"pixel_moves_largest_twice",
       CMD_EFFECT,
       {MOVE_CHARACTER_BY_PIXELS, 0, PLAYER, 0, CommandInputVariableHolding(INT32_MAX),
        CommandInputVariableHolding(INT32_MAX)},
       2},
      {"filter_smallest_frames", CMD_EFFECT, {SCREEN_FILTER_TURN, INT32_MIN, 0, 0, 30, 40, 50}, 1},
      {"blur_far_over_largest_frames",
       CMD_EFFECT,
       {SCREEN_BLUR, CommandInputVariableHolding(INT32_MAX), 0, 0, CommandInputVariableHolding(1 << 30)},
       1},
      {"simulate_key_smallest", CMD_SIMULATE_KEY, {SIMULATE_KEYBOARD, INT32_MIN}, 1},
      {"simulate_key_smallest_but_one",
       CMD_SIMULATE_KEY,
       {SIMULATE_KEYBOARD, CommandInputVariableHolding(INT32_MIN + 1)},
       1},
  };
  for (const ExtremeLine& line : lines) {
    CommandInputWriter writer(0);
    for (int32_t i = 0; i < line.times; ++i) writer.Add(line.code, line.operands);
    writer.Add(CMD_WAIT, {WAIT_FRAMES});
    seeds.Add(line.name, writer.Bytes());
  }
  // The hero's x in cells stored as the largest number, from a text.
  CommandInputWriter heroFar(0);
  heroFar.Add(CMD_SET_STRING, {VAR_ID_PARTY_INFO_BASE + 2, 0, 0}, 0, {"2147483647"});
  heroFar.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("hero_cell_x_largest_as_text", heroFar.Bytes());
  const std::vector<int32_t> extremes = {1, INT32_MAX, INT32_MIN, 1 << 30, 1 << 24, -1, 100, 2000000};
  for (const int32_t code : CommandInputCodes()) {
    for (const bool extreme : {false, true}) {
      CommandInputWriter writer(extreme ? COMMAND_RUN_PARALLEL_TOO : 0);
      writer.Add(code, extreme ? extremes : std::vector<int32_t>(extremes.size(), 0), 0,
                 {fixture::SMALL_GAME_PICTURE, fixture::SMALL_GAME_MUSIC});
      writer.Add(CMD_WAIT, {WAIT_FRAMES});
      seeds.Add((extreme ? "extreme_" : "zero_") + std::to_string(code), writer.Bytes());
    }
  }
  // The mouse X stored as the smallest int32 from a text, then a poll that
  // reads a position beside it; and stored far at screen scale 2, where the
  // window's position is twice it.
  CommandInputWriter mouseSmallest(0);
  mouseSmallest.Add(CMD_SET_STRING, {VAR_ID_SYSTEM_VALUE_BASE + 71, 0, 0}, 0, {"-2147483648"});
  mouseSmallest.Add(CMD_SIMULATE_KEY, {SIMULATE_MOUSE_POSITION, 10, 20});
  mouseSmallest.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("mouse_x_smallest_from_text_then_polled", mouseSmallest.Bytes());
  CommandInputWriter mouseFar(COMMAND_RUN_SCALE_2);
  mouseFar.Add(CMD_SET_VARIABLE, {VAR_ID_SYSTEM_VALUE_BASE + 71, 1100000000, 0, 0x0C});
  mouseFar.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("mouse_x_far_at_scale_2", mouseFar.Bytes());
  // Call lines: as a map event's page, one of its event's active page (a
  // map-event call and its depth); as common event 0, one of common event 0,
  // which nests until the depth bound refuses a call.
  CommandInputWriter pageCallingItself(COMMAND_RUN_AS_PAGE);
  pageCallingItself.Add(CMD_CALL_EVENT, {-1, -1});
  pageCallingItself.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("call_this_event_page", pageCallingItself.Bytes());
  CommandInputWriter commonCallingItself(0);
  commonCallingItself.Add(CMD_CALL_EVENT, {500000, 0});
  commonCallingItself.Add(CMD_WAIT, {WAIT_FRAMES});
  seeds.Add("call_common_event_0", commonCallingItself.Bytes());
}
