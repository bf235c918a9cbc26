// The scene state's steps that read the System DB: they live with the data so
// that the scene state itself stays below it.
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_Database.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t TRANSITION_IMAGE_TYPE = 11;  // System DB type naming the rule images
constexpr int32_t TRANSITION_RELOAD = -2;

}  // namespace

void Game_SceneState::SetupFileSoundSlots() {
  for (int32_t kind = 0; kind < 3; ++kind) {
    fileSoundFirstSlot[kind] = gSystemDatabase.GetDataCount(kind + 1) - DB_FILE_SOUND_SLOTS;
    fileSoundCount[kind] = 0;
  }
}

void Game_SceneState::SetTransitionImage(int32_t kind, int32_t frames, bool waits) {
  if (transitionImage >= 1 && transitionImage != transitionRunImage) PlatformDeleteImage(transitionImage);
  transitionImage = 0;
  if (kind >= 0) {
    transitionImageName = gDataPath + gSystemDatabase.GetString(TRANSITION_IMAGE_TYPE, kind, 0);
    transitionImage = PlatformLoadBlendImage(transitionImageName);
    transitionFadeOnly = false;
  } else if (kind == TRANSITION_RELOAD) {
    if (!transitionImageName.empty()) transitionImage = PlatformLoadBlendImage(transitionImageName);
    return;
  } else {
    transitionImageName.clear();
    transitionFadeOnly = true;
  }
  transitionFrames = frames;
  transitionWaits = waits;
}
