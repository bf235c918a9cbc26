// Colour tone and flash: their starts, their per-frame steps and their
// drawing passes over the whole screen.
#include <algorithm>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"

namespace {

// The counters are 16-bit (so are their save fields): a change runs at most
// this many frames, and frames + 1 still fits.
constexpr int32_t SCREEN_EFFECT_MAX_FRAMES = INT16_MAX - 1;
constexpr int32_t FLASH_COLOR_OFFSET = 255;

// The value a timed change shows: the start when counter = total, the target
// at counter 0. A total below 1 (only a damaged save holds one) counts as 1.
int32_t Interpolate(int32_t target, int32_t start, int32_t counter, int32_t total) {
  const int64_t step = int64_t{counter} * (int64_t{start} - target) / std::max(total, 1);
  return static_cast<int32_t>(std::clamp<int64_t>(target + step, INT32_MIN, INT32_MAX));
}

}  // namespace

void Game_System::StartToneChange(int32_t red, int32_t green, int32_t blue, int32_t frames) {
  // Below 0 frames the change is immediate: a total of 0 would divide by zero.
  const auto length = static_cast<int16_t>(std::clamp(frames, 0, SCREEN_EFFECT_MAX_FRAMES) + 1);
  toneCounter = toneTotal = length;
  std::copy(toneCurrent, toneCurrent + 3, toneStart);
  toneTarget[0] = static_cast<int16_t>(red);
  toneTarget[1] = static_cast<int16_t>(green);
  toneTarget[2] = static_cast<int16_t>(blue);
}

void Game_System::StartFlash(int32_t red, int32_t green, int32_t blue, int32_t frames) {
  // A negative length shows nothing, as before the clamp.
  const auto length = static_cast<int16_t>(std::clamp(frames, -1, SCREEN_EFFECT_MAX_FRAMES) + 1);
  flashCounter = flashTotal = length;
  flashColor[0] = static_cast<int16_t>(red + FLASH_COLOR_OFFSET);
  flashColor[1] = static_cast<int16_t>(green + FLASH_COLOR_OFFSET);
  flashColor[2] = static_cast<int16_t>(blue + FLASH_COLOR_OFFSET);
}

void Game_System::UpdateScreenEffects() {
  if (toneCounter >= 0) {
    for (int channel = 0; channel < 3; ++channel) {
      toneCurrent[channel] =
          static_cast<int16_t>(Interpolate(toneTarget[channel], toneStart[channel], toneCounter, toneTotal));
    }
    // The change ends with one frame at counter 0, which shows the target.
    toneCounter = toneCounter == 0 ? int16_t{-1} : static_cast<int16_t>(std::max(0, toneCounter - gFrameTicks));
  }
  if (flashCounter >= 1) flashCounter = static_cast<int16_t>(flashCounter - gFrameTicks);
  if (filtersActive == 1) {
    for (int32_t* counter : {&filter1Counter, &blur1Counter, &filter2Counter, &blur2Counter}) {
      *counter = std::max(0, *counter - 1);
    }
  }
  mapCapturedThisFrame = 0;
  screenCapturedThisFrame = 0;
}

void Game_System::ApplyColorTone(bool additivePass, bool resetOnly, int32_t* outBrightness) {
  if (resetOnly) {
    PlatformSetDrawBright(255, 255, 255);
    return;
  }
  if (additivePass) {
    PlatformSetBlendMode(BLEND_MODE_ADD, 255);
    PlatformSetDrawBright(255, 255, 255);
    if (std::all_of(toneCurrent, toneCurrent + 3, [](int16_t channel) { return channel < 1; })) return;
    const uint32_t colour =
        PlatformGetColor(std::clamp<int32_t>(toneCurrent[0], 0, 255), std::clamp<int32_t>(toneCurrent[1], 0, 255),
                         std::clamp<int32_t>(toneCurrent[2], 0, 255));
    PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, colour, 1);
    return;
  }
  if (std::all_of(toneCurrent, toneCurrent + 3, [](int16_t channel) { return channel > 0; })) return;
  int32_t brightness[3];
  for (int channel = 0; channel < 3; ++channel) {
    brightness[channel] = toneCurrent[channel] < 1 ? 255 + toneCurrent[channel] : 255;
  }
  PlatformSetDrawBright(brightness[0], brightness[1], brightness[2]);
  if (outBrightness != nullptr) std::copy(brightness, brightness + 3, outBrightness);
}

void Game_System::DrawFlash() {
  if (flashCounter < 1) return;
  PlatformSetBlendMode(BLEND_MODE_ALPHA, flashCounter * 255 / std::max<int32_t>(flashTotal, 1));
  PlatformSetDrawBright(255, 255, 255);
  const uint32_t colour =
      PlatformGetColor(std::clamp<int32_t>(flashColor[0], 0, 255), std::clamp<int32_t>(flashColor[1], 0, 255),
                       std::clamp<int32_t>(flashColor[2], 0, 255));
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, colour, 1);
}
