// Colour tone and flash: their starts, their per-frame steps and their
// drawing passes over the whole screen.
#include "presentation/ScreenEffects.h"

#include <algorithm>
#include <array>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"

namespace {

// The counters are 16-bit (so are their save fields): a change runs at most
// this many frames, and frames + 1 still fits.
constexpr int32_t SCREEN_EFFECT_MAX_FRAMES = INT16_MAX - 1;
constexpr int32_t FLASH_COLOR_OFFSET = 255;

uint32_t ClampedColor(const int16_t channels[3]) {
  return PlatformGetColor(std::clamp<int32_t>(channels[0], 0, 255), std::clamp<int32_t>(channels[1], 0, 255),
                          std::clamp<int32_t>(channels[2], 0, 255));
}

}  // namespace

void StartToneChange(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  // Below 0 frames the change is immediate: a total of 0 would divide by zero.
  const auto length = static_cast<int16_t>(std::clamp(frames, 0, SCREEN_EFFECT_MAX_FRAMES) + 1);
  system.tone.left = system.tone.total = length;
  system.tone.start = system.toneCurrent;
  system.tone.target = {SaturateToInt16(red), SaturateToInt16(green), SaturateToInt16(blue)};
}

void StartScreenFlash(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames) {
  // A negative length shows nothing, as before the clamp.
  const auto length = static_cast<int16_t>(std::clamp(frames, -1, SCREEN_EFFECT_MAX_FRAMES) + 1);
  system.flashCounter = system.flashTotal = length;
  system.flashColor[0] = SaturateToInt16(SaturatingAdd32(red, FLASH_COLOR_OFFSET));
  system.flashColor[1] = SaturateToInt16(SaturatingAdd32(green, FLASH_COLOR_OFFSET));
  system.flashColor[2] = SaturateToInt16(SaturatingAdd32(blue, FLASH_COLOR_OFFSET));
}

void UpdateScreenEffects(Game_System& system) {
  CountedChange<3, int16_t>& tone = system.tone;
  if (tone.left >= 0) {
    // A total below 1 (only a damaged save holds one) counts as 1.
    for (size_t channel = 0; channel < 3; ++channel) system.toneCurrent[channel] = tone.CurrentHeld(channel);
    // The change ends with one frame at count 0, which shows the target.
    tone.left = tone.left == 0 ? int16_t{-1} : static_cast<int16_t>(std::max(0, tone.left - gFrameTicks));
  }
  if (system.flashCounter >= 1) system.flashCounter = static_cast<int16_t>(system.flashCounter - gFrameTicks);
  if (system.filtersActive == 1) {
    for (int32_t* counter : {&system.filter1.left, &system.blur1.left, &system.filter2.left, &system.blur2.left}) {
      *counter = std::max(0, SaturatingSubtract32(*counter, 1));
    }
  }
}

void DimByColorTone(const Game_System& system, int32_t* brightness) {
  const std::array<int16_t, 3>& tone = system.toneCurrent;
  if (std::all_of(tone.begin(), tone.end(), [](int16_t channel) { return channel > 0; })) return;
  int32_t dimmed[3];
  for (int channel = 0; channel < 3; ++channel) dimmed[channel] = tone[channel] < 1 ? 255 + tone[channel] : 255;
  PlatformSetDrawBright(dimmed[0], dimmed[1], dimmed[2]);
  if (brightness != nullptr) std::copy(dimmed, dimmed + 3, brightness);
}

void DrawAdditiveColorTone(const Game_System& system) {
  PlatformSetBlendMode(BLEND_MODE_ADD, 255);
  PlatformSetDrawBright(255, 255, 255);
  const std::array<int16_t, 3>& tone = system.toneCurrent;
  if (std::all_of(tone.begin(), tone.end(), [](int16_t channel) { return channel < 1; })) return;
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, ClampedColor(tone.data()), 1);
}

void ResetDrawBrightness() { PlatformSetDrawBright(255, 255, 255); }

void DrawFlash(const Game_System& system) {
  if (system.flashCounter < 1) return;
  PlatformSetBlendMode(BLEND_MODE_ALPHA, system.flashCounter * 255 / std::max<int32_t>(system.flashTotal, 1));
  PlatformSetDrawBright(255, 255, 255);
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, ClampedColor(system.flashColor), 1);
}
