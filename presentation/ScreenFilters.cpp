// The two-stage screen filters: while they are on the frame is drawn to an
// off-screen screen; the first stage filters it after the map scene, the
// second after everything else, and the result goes to the back buffer.
#include <algorithm>
#include <array>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/ScreenCapture.h"
#include "presentation/ScreenEffects.h"

namespace {

enum FilterKind : int32_t {
  FILTER_KIND_OFF = -1,
  FILTER_KIND_STAGE1_TURN = 1,
  FILTER_KIND_STAGE1_SET = 2,
  FILTER_KIND_STAGE1_BLUR = 3,
  FILTER_KIND_STAGE2_TURN = 6,
  FILTER_KIND_STAGE2_SET = 7,
  FILTER_KIND_STAGE2_BLUR = 8,
};

constexpr int32_t BLUR_STRENGTH_CAP = 1600;  // during a change
constexpr int32_t BLUR_WIDE_ABOVE = 800;     // strength above which the wide kernel serves
constexpr int32_t BLUR_WIDTH_NARROW = 8;
constexpr int32_t BLUR_WIDTH_WIDE = 16;

// A new change sets out from the values shown now, held to 32 bits.
template <size_t N>
void StartStage(CountedChange<N>& stage, const std::array<int32_t, N>& to, int32_t frames) {
  for (size_t i = 0; i < N; ++i) stage.start[i] = stage.CurrentHeld(i);
  stage.target = to;
  stage.left = stage.total = frames;
}

void StartColor(ScreenColorStage& stage, int32_t mode, int32_t value1, int32_t value2, int32_t value3, int32_t frames) {
  StartStage(stage, {value1, value2, value3}, frames);
  stage.mode = mode;
}

// A steady filter is applied once its counter has run out, and not at all
// while its values are all 0.
void ApplyColor(int32_t screen, const ScreenColorStage& stage) {
  std::array<int32_t, 3> values = stage.target;
  if (stage.left != stage.total) {
    for (size_t i = 0; i < 3; ++i) values[i] = stage.CurrentHeld(i);
  } else if (stage.left > 0 || stage.RestsAt(0)) {
    return;
  }
  PlatformFilterImageHsb(screen, IMAGE_FILTER_HSB, stage.mode, values[0], values[1], values[2]);
}

// The strength is capped while the blur changes; a settled blur (its counter
// run out) draws at its full strength.
void ApplyBlur(int32_t screen, const ScreenBlurStage& stage) {
  int64_t strength = 0;
  const int32_t target = stage.target[0];
  if (stage.left != stage.total && stage.left != 0) {
    const int64_t change = (int64_t{stage.start[0]} - target) * 100;
    strength = SaturatingAdd(int64_t{target} * 100,
                             SaturatingMultiplyDivide(change, int64_t{stage.left}, int64_t{std::max(1, stage.total)}));
    strength = std::min<int64_t>(strength, BLUR_STRENGTH_CAP);
  } else {
    if (stage.left > 0 || target == 0) return;
    strength = int64_t{target} * 100;
  }
  const int32_t width = strength > BLUR_WIDE_ABOVE ? BLUR_WIDTH_WIDE : BLUR_WIDTH_NARROW;
  PlatformFilterImageBlur(screen, IMAGE_FILTER_GAUSS, width, SaturateToInt32(strength));
}

// Without a filter screen (the platform failed to make one) the frame goes
// to the back buffer unfiltered.
bool IsFiltering(const Game_System& system, const ScreenCaptureState& captures) {
  return system.filtersActive == 1 && captures.filterScreen != -1;
}

}  // namespace

void SetScreenFilter(Game_System& system, ScreenCaptureState& captures, int32_t kind, int32_t value1, int32_t value2,
                     int32_t value3, int32_t frames) {
  if (kind == FILTER_KIND_OFF) {
    // The filter screen stays for the next time.
    system.TurnScreenFiltersOff();
    return;
  }
  switch (kind) {
    case FILTER_KIND_STAGE1_TURN:
    case FILTER_KIND_STAGE1_SET:
      StartColor(system.filter1, kind - FILTER_KIND_STAGE1_TURN, value1, value2, value3, frames);
      break;
    case FILTER_KIND_STAGE1_BLUR: StartStage(system.blur1, {value1}, frames); break;
    case FILTER_KIND_STAGE2_TURN:
    case FILTER_KIND_STAGE2_SET:
      StartColor(system.filter2, kind - FILTER_KIND_STAGE2_TURN, value1, value2, value3, frames);
      break;
    case FILTER_KIND_STAGE2_BLUR: StartStage(system.blur2, {value1}, frames); break;
    default: break;  // the filters only go on with the values they hold
  }
  EnsureFilterScreen(captures);
  system.filtersActive = 1;
}

void EnsureFilterScreen(ScreenCaptureState& captures) {
  if (captures.filterScreen == -1) captures.filterScreen = PlatformMakeScreenImage(gScreenWidth, gScreenHeight, 0);
}

void BeginScreenFilters(const Game_System& system, const ScreenCaptureState& captures) {
  PlatformSetDrawScreen(IsFiltering(system, captures) ? captures.filterScreen : DRAW_SCREEN_BACK);
}

void ApplyFirstFilterStage(const Game_System& system, const ScreenCaptureState& captures) {
  if (!IsFiltering(system, captures)) return;
  ApplyColor(captures.filterScreen, system.filter1);
  ApplyBlur(captures.filterScreen, system.blur1);
}

void FinishScreenFilters(const Game_System& system, const ScreenCaptureState& captures) {
  if (!IsFiltering(system, captures)) return;
  ApplyColor(captures.filterScreen, system.filter2);
  ApplyBlur(captures.filterScreen, system.blur2);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  // The frame's last blend state must not fade the finished frame.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformDrawImage(0, 0, captures.filterScreen, 0);
}
