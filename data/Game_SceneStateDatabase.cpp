#include "data/Game_SceneStateDatabase.h"

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_Database.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t TRANSITION_IMAGE_TYPE = 11;  // System DB type naming the rule images

}  // namespace

void SetupFileSoundSlots(Game_SceneState& state) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    state.fileSoundFirstSlot[kind] = gSystemDatabase.GetDataCount(kind + 1) - DB_FILE_SOUND_SLOTS;
    state.fileSoundCount[kind] = 0;
  }
}

void SetTransitionImage(Game_SceneState& state, int32_t kind, int32_t frames, bool waits) {
  if (state.transitionImage >= 1 && state.transitionImage != state.transitionRunImage)
    PlatformDeleteImage(state.transitionImage);
  state.transitionImage = 0;
  if (kind >= 0) {
    state.transitionImageName = gDataPath + gSystemDatabase.GetString(TRANSITION_IMAGE_TYPE, kind, 0);
    state.transitionImage = PlatformLoadBlendImage(state.transitionImageName);
    state.transitionFadeOnly = false;
  } else if (kind == TRANSITION_KIND_RELOAD) {
    if (!state.transitionImageName.empty()) state.transitionImage = PlatformLoadBlendImage(state.transitionImageName);
    return;
  } else {
    state.transitionImageName.clear();
    state.transitionFadeOnly = true;
  }
  state.transitionFrames = frames;
  state.transitionWaits = waits;
}
