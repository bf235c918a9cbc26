#include "presentation/Game_ScreenMask.h"

#include "platform/PlatformImage.h"

Game_ScreenMask gScreenMask;

void Game_ScreenMask::SetUse(int32_t state) const {
  if (created == 0) return;
  if (state == 0 || state == -1) {
    PlatformUseMaskScreen(0);
  } else if (state == 1) {
    PlatformUseMaskScreen(1);
  }
}
