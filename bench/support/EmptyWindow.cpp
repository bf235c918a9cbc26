// The start benchmark's yardstick, an empty SDL program: the least a program
// does to show a first frame as the player does (a 640 x 480 window shown
// through its own framebuffer, events pumped once).
#define SDL_MAIN_HANDLED
#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
  int status = 1;
  if (window != nullptr && SDL_GetWindowSurface(window) != nullptr) {
    SDL_PumpEvents();
    status = SDL_UpdateWindowSurface(window) == 0 ? 0 : 1;
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
