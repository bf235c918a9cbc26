// Pictures shown from a file and from a text, moved over frames and erased,
// with plain and extreme operands; and every command code once with zero
// operands and once with extreme ones, followed by a wait so that the frames
// after it run what it set up.
#include <string>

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
}
