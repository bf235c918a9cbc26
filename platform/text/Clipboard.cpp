#include "platform/PlatformClipboard.h"

#include <SDL.h>

// SDL's clipboard needs its video subsystem but no window; under the dummy
// video driver it is a clipboard of this process alone.

std::string PlatformGetClipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() == SDL_FALSE) {
    return {};
  }
  char* text = SDL_GetClipboardText();
  if (text == nullptr) {
    return {};
  }
  std::string result = text;
  SDL_free(text);
  return result;
}

bool PlatformSetClipboardText(const char* text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || text == nullptr) {
    return false;
  }
  return SDL_SetClipboardText(text) == 0;
}

bool PlatformHasClipboardText() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText() == SDL_TRUE; }
