#include "presentation/ScreenTransition.h"

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t TRANSITION_BORDER_RANGE = 64;

// The second phase fades the cleared screen into the newly drawn scene.
void StartSecondPhase(Game_SceneState& state) {
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, TakeScreenImage(state.captureImage));
  state.captureRequested = false;
  state.screenFrozen = false;
  state.transitionTimer = state.transitionTotal;
  state.transitionRemaining = state.transitionTotal;
}

void EndTransition(Game_SceneState& state) {
  state.transitionActive = false;
  state.transitionRunFadeOnly = -1;
  if (state.transitionRunImage != state.transitionImage) {
    PlatformDeleteImage(state.transitionRunImage);
    state.transitionRunImage = -1;
  }
}

}  // namespace

int32_t TakeScreenImage(int32_t& image) {
  if (image == -1) {
    const int32_t width = gScreenScale * (gScreenWidth / gScreenScale);
    const int32_t height = gScreenScale * (gScreenHeight / gScreenScale);
    image = PlatformMakeImage(width, height, 0);
  }
  return image;
}

void RemakeScreenGraphics(Game_SceneState& state) {
  PlatformDeleteImage(state.captureImage);
  PlatformDeleteImage(state.frozenImage);
  state.reservedCommonEvent = -1;
  state.captureImage = -1;
  state.frozenImage = -1;
}

void ReleaseScreenGraphics(Game_SceneState& state) {
  PlatformDeleteImage(state.captureImage);
  PlatformDeleteImage(state.frozenImage);
  if (state.transitionRunImage >= 1 && state.transitionRunImage != state.transitionImage) {
    PlatformDeleteImage(state.transitionRunImage);
  }
  if (state.transitionImage >= 1) PlatformDeleteImage(state.transitionImage);
  state.captureImage = -1;
  state.frozenImage = -1;
  state.transitionImage = 0;
  state.transitionRunImage = -1;
}

bool PrepareTransition(Game_SceneState& state) {
  if (state.windowShowing || state.transitionActive) return false;
  state.screenFrozen = true;
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, TakeScreenImage(state.captureImage), 1);
  return true;
}

bool StartTransition(Game_SceneState& state) {
  // A refused preparation (a window shows) starts from the capture already held.
  if (!state.screenFrozen) PrepareTransition(state);
  if (state.transitionActive) return false;
  BeginTransition(state);
  return true;
}

void BeginTransition(Game_SceneState& state) {
  state.screenFrozen = false;
  state.transitionActive = true;
  state.transitionTimer = state.transitionFrames;
  if (state.transitionRunImage != state.transitionImage) PlatformDeleteImage(state.transitionRunImage);
  state.transitionRunFadeOnly = state.transitionFadeOnly ? 1 : 0;
  state.transitionRunImage = state.transitionImage;
  state.transitionRemaining = state.transitionFrames;
  state.transitionTotal = state.transitionFrames;
}

void DrawTransition(Game_SceneState& state) {
  if (!state.transitionActive) return;
  PlatformSetDrawBright(255, 255, 255);
  if (state.transitionRemaining >= 0 && state.transitionTotal > 0) {
    const int32_t shown = state.transitionRemaining * 255 / state.transitionTotal;
    if (state.transitionRunFadeOnly == 1) {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, shown);
      PlatformDrawImage(0, 0, TakeScreenImage(state.captureImage), 0);
    } else {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
      PlatformDrawImageBlended(0, 0, TakeScreenImage(state.captureImage), 0, state.transitionRunImage, 255 - shown,
                               TRANSITION_BORDER_RANGE);
    }
    return;
  }
  if (state.captureRequested) {
    StartSecondPhase(state);
    return;
  }
  EndTransition(state);
}

void DrawCapturedScreen(Game_SceneState& state) {
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, TakeScreenImage(state.frozenImage), 0);
}
