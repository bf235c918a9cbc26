/*
 * Two steps of the scene state that read the System DB: the first data of each sound kind's
 * file-name slots, and the rule image, frames and wait option of the next transition.
 */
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
    // Kinds 0 to 2 are System DB types 1 to 3; a type with 100 data and ten slots gets 90.
    state.fileSounds.firstSlot[kind] = gSystemDatabase.GetDataCount(kind + 1) - DB_FILE_SOUND_SLOTS;
    state.fileSounds.count[kind] = 0;
  }
}

void SetTransitionImage(Game_SceneState& state, int32_t kind, int32_t frames, bool waits) {
  // An image the running transition still uses is not deleted here.
  if (state.transition.image >= 1 && state.transition.image != state.transition.runImage)
    PlatformDeleteImage(state.transition.image);
  state.transition.image = 0;
  if (kind >= 0) {
    state.transition.imageName = gDataPath + gSystemDatabase.GetString(TRANSITION_IMAGE_TYPE, kind, 0);
    state.transition.image = PlatformLoadBlendImage(state.transition.imageName);
    state.transition.fadeOnly = false;
  } else if (kind == TRANSITION_KIND_RELOAD) {
    if (!state.transition.imageName.empty())
      state.transition.image = PlatformLoadBlendImage(state.transition.imageName);
    return;
  } else {
    state.transition.imageName.clear();
    state.transition.fadeOnly = true;
  }
  state.transition.frames = frames;
  state.transition.waits = waits;
}
