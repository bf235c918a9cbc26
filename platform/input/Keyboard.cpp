/*
 * Builds the 256-entry key state the game polls from SDL's keyboard state and any scripted keys.
 * Each held scan code is translated by DikFromSdlScancode together with the key the active layout
 * puts on it, and codes that translate to 0 are dropped.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/PlatformInput.h"
#include "platform/input/KeyTable.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Most polls find no key down: one comparison of the whole state answers them.
bool NoKeyDown(const Uint8* keys, int count) {
  static constexpr Uint8 NONE[SDL_NUM_SCANCODES] = {};
  const int compared = std::min(count, static_cast<int>(SDL_NUM_SCANCODES));
  return compared <= 0 || std::memcmp(keys, NONE, static_cast<size_t>(compared)) == 0;
}

}  // namespace

void PlatformGetKeyboardState(uint8_t state[256]) {
  std::memset(state, 0, 256);
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  const bool* scripted = GetScriptedKeys();
  // Without a script, a poll with nothing down returns the cleared array. With a script, the loop
  // must still run, because scripted keys can be held.
  if (scripted == nullptr && NoKeyDown(keys, count)) return;
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    // The scripted array covers every SDL scan code, while SDL's array holds only count entries,
    // so only the SDL side is bounded by count.
    const bool down = (scancode < count && keys[scancode] != 0) || (scripted != nullptr && scripted[scancode]);
    if (!down) continue;
    const int32_t dik = DikFromSdlScancode(scancode, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    if (dik != 0) state[dik] = 1;
  }
}
