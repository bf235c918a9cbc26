#pragma once
// The effect command's move of a character by pixels, as the small game's
// events give it.
#include <cstdint>

#include "interpreter/EventCommandCodes.h"
#include "tools/fixture/EventCommandWriter.h"

inline constexpr int32_t EFFECT_MOVE_CHARACTER_BY_PIXELS = 0x71;

// Effect word, frames, character, unused, pixels across and down.
inline Game_EventCommand PixelMoveLine(int32_t character, int32_t dx, int32_t dy) {
  return fixture::MakeCommand(CMD_EFFECT, {EFFECT_MOVE_CHARACTER_BY_PIXELS, 0, character, 0, dx, dy});
}
