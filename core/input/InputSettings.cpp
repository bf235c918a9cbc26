#include "core/Globals.h"
#include "core/input/InputState.h"

InputSettings CurrentInputSettings() {
  InputSettings settings;
  settings.frameTicks = gFrameTicks;
  settings.screenWidth = gScreenWidth;
  settings.screenHeight = gScreenHeight;
  settings.screenScale = gScreenScale;
  return settings;
}
