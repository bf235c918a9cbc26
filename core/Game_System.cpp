/*
 * Holds the global system record, built through StartTag so that the screen-dependent fields keep
 * their in-class values until ResetScreenDefaults runs. That method derives fonts, text positions,
 * frame factor and choice spacing from the screen size, chip size, FrameSkip setting and data
 * version, then clears the screen filters.
 */
#include "core/Game_System.h"

#include <algorithm>

#include "core/DataVersions.h"
#include "core/GameSettings.h"
#include "core/Globals.h"

// Built without the screen-size defaults: start-up sets them once the basic
// data has given the screen size (and the other globals they read exist).
Game_System gSystem{Game_System::StartTag{}};

namespace {

constexpr int32_t SYSTEM_CHOICE_SPACING_OLD = -999;

float FrameFactorOfLevel(int32_t level) {
  static constexpr float FACTORS[] = {1.0f, 0.5f, 0.25f};
  // The level must be 0 to 2, which the caller makes sure of by clamping first; level 1 gives a
  // factor of 0.5.
  return FACTORS[level];
}

}  // namespace

Game_System::Game_System() { ResetScreenDefaults(); }

Game_System::Game_System(StartTag) {}

void Game_System::ResetScreenDefaults() {
  // The scale is floored at 1 so that the division never divides by zero. A 640-pixel width at
  // scale 2 gives 320, so the font size becomes 12 and the ruby size 5.
  const int32_t logicalWidth = gScreenWidth / std::max(gScreenScale, 1);
  defaultFontSize = logicalWidth >= 800 ? 28 : logicalWidth >= 640 ? 22 : 12;

  frameCounter = 0;
  seVolumePercent = 100;
  bgsVolumePercent = 100;
  bgmVolumePercent = 100;
  rubyFontSize = logicalWidth >= 640 ? 10 : 5;
  characterDrawValue = 0;

  frameFactor = 1.0f;
  messageCursorX = static_cast<int16_t>(10 * gChipSize);
  // With a 32-pixel chip, 4.3 * 32 = 137.6 truncates to 137, which matches the in-class default.
  messageCursorY = static_cast<int16_t>(4.3 * gChipSize);
  textInputX = static_cast<int16_t>(4.7 * gChipSize);
  textInputY = static_cast<int16_t>(12.5 * gChipSize);

  // The drawing-rate level of the settings, with its frame factor.
  frameSkipLevel = std::clamp(gGameSettings.FrameSkip, 0, 2);
  SetFrameFactor(FrameFactorOfLevel(frameSkipLevel));

  pictureDrawModeDefault = 0;
  fontThickness = 5;
  mapFloatDrawing = 0;
  diagonalPercentX = 100;
  diagonalPercentY = 100;

  // All screen filters off.
  TurnScreenFiltersOff();
  filter2.mode = 0;
  // The modes are cleared here because TurnScreenFiltersOff keeps them.
  filter1.mode = 0;

  choiceSpacingA = GameDataVersion() >= DATA_VERSION_2_30 ? 14 / std::max(gScreenScale, 1) : SYSTEM_CHOICE_SPACING_OLD;
  choiceSpacingB = choiceSpacingA;

  messageLanguage = -1;
  systemTextLong.clear();
  fontFaceNames.assign(SYSTEM_FONT_FACE_SLOTS, std::string());
  fontFaceState.assign(SYSTEM_FONT_FACE_SLOTS, 0);
}

void Game_System::TurnScreenFiltersOff() {
  filtersActive = 0;
  for (ScreenColorStage* stage : {&filter1, &filter2}) {
    const int32_t mode = stage->mode;
    *stage = ScreenColorStage{};
    stage->mode = mode;
  }
  blur1 = ScreenBlurStage{};
  blur2 = ScreenBlurStage{};
}
