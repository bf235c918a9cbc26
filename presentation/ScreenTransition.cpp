/*
 * Runs screen transitions in up to two phases and draws the frozen still, keeping two screen-size
 * images in the scene state that TakeScreenImage makes on first use. PrepareTransition captures
 * the screen and freezes drawing, and BeginTransition copies the set image, fade option and frame
 * count into the running fields. DrawTransition then draws the capture over each frame while
 * remaining is 0 or more. After that, a requested capture starts a second phase over the same
 * length, and otherwise the transition ends.
 */
#include "presentation/ScreenTransition.h"

#include "core/FrameChange.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t TRANSITION_BORDER_RANGE = 64;

// The second phase fades the cleared screen into the newly drawn scene.
void StartSecondPhase(Game_SceneState& state) {
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, TakeScreenImage(state.transition.captureImage));
  state.transition.captureRequested = false;
  state.transition.screenFrozen = false;
  // Timer and remaining restart from the same total, so the second phase lasts as long as the
  // first.
  state.transition.timer = state.transition.total;
  state.transition.remaining = state.transition.total;
}

void EndTransition(Game_SceneState& state) {
  state.transition.active = false;
  // -1 marks that no fade option runs; BeginTransition sets 0 or 1.
  state.transition.runFadeOnly = -1;
  // The set image stays for the next transition, so only a different run image is deleted here;
  // ReleaseScreenGraphics frees the set one.
  if (state.transition.runImage != state.transition.image) {
    PlatformDeleteImage(state.transition.runImage);
    state.transition.runImage = -1;
  }
}

}  // namespace

int32_t TakeScreenImage(int32_t& image) {
  if (image == -1) {
    // Both sides are rounded down to a multiple of gScreenScale: with scale 2 and a width of 641,
    // the image is 640 wide.
    const int32_t width = gScreenScale * (gScreenWidth / gScreenScale);
    const int32_t height = gScreenScale * (gScreenHeight / gScreenScale);
    image = PlatformMakeImage(width, height, 0);
  }
  return image;
}

void RemakeScreenGraphics(Game_SceneState& state) {
  // Only the two screen-size images go; the set and running transition images are kept.
  PlatformDeleteImage(state.transition.captureImage);
  PlatformDeleteImage(state.transition.frozenImage);
  state.reservedCommonEvent = -1;
  state.transition.captureImage = -1;
  state.transition.frozenImage = -1;
}

void ReleaseScreenGraphics(Game_SceneState& state) {
  PlatformDeleteImage(state.transition.captureImage);
  PlatformDeleteImage(state.transition.frozenImage);
  // The two images may share one handle, so the run image is deleted only when it differs, and
  // handles below 1 are never deleted.
  if (state.transition.runImage >= 1 && state.transition.runImage != state.transition.image) {
    PlatformDeleteImage(state.transition.runImage);
  }
  if (state.transition.image >= 1) PlatformDeleteImage(state.transition.image);
  state.transition.captureImage = -1;
  state.transition.frozenImage = -1;
  state.transition.image = 0;
  state.transition.runImage = -1;
}

bool PrepareTransition(Game_SceneState& state) {
  if (state.windowShowing || state.transition.active) return false;
  state.transition.screenFrozen = true;
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, TakeScreenImage(state.transition.captureImage), 1);
  return true;
}

bool StartTransition(Game_SceneState& state) {
  // A refused preparation (a window shows) starts from the capture already held.
  if (!state.transition.screenFrozen) PrepareTransition(state);
  // PrepareTransition also refuses while a transition runs, leaving the screen unfrozen, so this
  // check still returns false then.
  if (state.transition.active) return false;
  BeginTransition(state);
  return true;
}

void BeginTransition(Game_SceneState& state) {
  state.transition.screenFrozen = false;
  state.transition.active = true;
  state.transition.timer = state.transition.frames;
  if (state.transition.runImage != state.transition.image) PlatformDeleteImage(state.transition.runImage);
  // The option and image are copied at the start, so changing the setting later does not alter a
  // transition that runs.
  state.transition.runFadeOnly = state.transition.fadeOnly ? 1 : 0;
  state.transition.runImage = state.transition.image;
  state.transition.remaining = state.transition.frames;
  state.transition.total = state.transition.frames;
}

void DrawTransition(Game_SceneState& state) {
  if (!state.transition.active) return;
  PlatformSetDrawBright(255, 255, 255);
  // A total of 0 draws nothing and goes straight to the second phase or the end.
  if (state.transition.remaining >= 0 && state.transition.total > 0) {
    // The capture's opacity runs from 255 down to 0 over the count; in 64
    // bits, since an event may set a transition of any length.
    const int32_t shown = CountedEffectValue(0, 255, state.transition.remaining, state.transition.total);
    // A fade-only transition lowers the capture's opacity; otherwise the capture is shown through
    // the transition image with 255 - shown as the threshold, which rises as the count runs down.
    if (state.transition.runFadeOnly == 1) {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, shown);
      PlatformDrawImage(0, 0, TakeScreenImage(state.transition.captureImage), 0);
    } else {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
      PlatformDrawImageBlended(0, 0, TakeScreenImage(state.transition.captureImage), 0, state.transition.runImage,
                               255 - shown, TRANSITION_BORDER_RANGE);
    }
    return;
  }
  if (state.transition.captureRequested) {
    StartSecondPhase(state);
    return;
  }
  EndTransition(state);
}

void DrawCapturedScreen(Game_SceneState& state) {
  // Drawn without blending so the still replaces what is below it; a still never captured comes
  // out blank.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, TakeScreenImage(state.transition.frozenImage), 0);
}
