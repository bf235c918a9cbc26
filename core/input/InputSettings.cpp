/*
 * Copies the repeat timing, key configuration, cursor, hat and stick switches from gSystem and the
 * frame and screen globals into one InputSettings, turning the integer switches into bools by
 * comparing with zero.
 */
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"

InputSettings CurrentInputSettings() {
  InputSettings settings;
  settings.keyRepeatDelay = gSystem.keyRepeatDelay;
  settings.keyRepeatInterval = gSystem.keyRepeatInterval;
  settings.keyConfig = gSystem.keyConfig;
  settings.mouseCursorShown = gSystem.mouseCursorShown != 0;
  settings.povEnabled = gSystem.padHatGivesDirections != 0;
  settings.stickEnabled = gSystem.padStickGivesDirections != 0;
  settings.frameTicks = gFrameTicks;
  settings.screenWidth = gScreenWidth;
  settings.screenHeight = gScreenHeight;
  settings.screenScale = gScreenScale;
  return settings;
}
