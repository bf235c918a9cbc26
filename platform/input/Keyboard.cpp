#include <SDL.h>

#include <cstring>

#include "platform/PlatformInput.h"
#include "platform/input/KeyTable.h"
#include "platform/input/ScriptedInput.h"

void PlatformGetKeyboardState(uint8_t state[256]) {
  std::memset(state, 0, 256);
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  const bool* scripted = GetScriptedKeys();
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const bool down = (scancode < count && keys[scancode] != 0) || (scripted != nullptr && scripted[scancode]);
    if (!down) continue;
    const int32_t dik = DikFromSdlScancode(scancode, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
    if (dik != 0) state[dik] = 1;
  }
}
