// A whole save file as the loader reads it: into the slot cache, then, by the
// load command of the small game's auto-run event, into the live game, which
// runs a few whole frames on what it loaded, then updates until the load's
// fade has ended and draws one more, while a parallel event reads what
// events can read of it (tests/support/SmallGameSaves.h). Inputs are plain
// files: with the three seed bytes 0 the body is not scrambled and carries
// no sum, so the fuzzer reaches the sections directly. A save whose map
// holds a tile number below 0 is only read.
#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "save/SaveManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"
#include "tests/support/SmallGameSaves.h"

namespace {

constexpr int32_t RUN_FRAMES = 10;
// The load's fade runs over the first frames (the save's transition, 20
// frames in the small game's saves): the updates after them run it out, at
// most this many, and the last frame is drawn without it, as the loaded
// game shows.
constexpr int32_t FADE_FRAMES_LIMIT = 40;
constexpr int32_t DATA_VERSION = 310;

const Game_CommonEvents& LoadingEvents() {
  static const Game_CommonEvents events = SmallGameLoadingEvents();
  return events;
}

void Run(const uint8_t* data, size_t size) {
  fuzz::ResetSmallGame(DATA_VERSION, LoadingEvents());
  fuzz::WriteGameFile("Save/SaveData01.sav", data, size);
  // The slot read into the cache, as the slot-variable commands read it.
  const bool read = gSaveManager.ReadSaveFile(1, false, false, SAVE_DEFAULT_BASE_NAME);
  gSaveManager.ReadSavedNumber(1, 2000000, SAVE_DEFAULT_BASE_NAME);
  if (!read || fuzz::HoldsATileBelowZero(
                   gSaveManager.slotCache.at(SaveManager::SavePath(1, SAVE_DEFAULT_BASE_NAME)).map.mapData)) {
    return;
  }
  // The first frame loads the slot; the next ones run the loaded game.
  Game_Scene scene;
  fuzz::StartSmallGame(scene);
  fuzz::RunSmallGameFrames(scene, RUN_FRAMES);
  const Game_SceneState::Transition& fade = gSceneState.transition;
  for (int32_t frame = 0; frame < FADE_FRAMES_LIMIT && fade.active && fade.remaining >= 0; ++frame) {
    fuzz::RunSmallGameUpdates(scene, 1);
  }
  fuzz::RunSmallGameFrames(scene, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = (fuzz::PrepareSmallGame(LoadingEvents()), true);
  (void)prepared;
  fuzz::RunReader(Run, data, size);
  return 0;
}

// Texts drawn by the loaded pictures load the system's font configuration
// once for the whole run; its memory is freed only at the end of the run,
// out of the leak check's reach while it lives.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
