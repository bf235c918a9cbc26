// The reset point rebuilds the whole game state from the game data and puts
// every live object back to a fresh default, in a fixed order; the run-state
// loop then runs the game until it returns to the title or ends.
#include "core/ResetPoint.h"

#include "core/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "core/StartUp.h"
#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Variables.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformWindow.h"

namespace {

// What makes the first pass differ from the later ones.
struct ResetPass {
  bool firstReset = true;
  bool databasesFresh = true;  // start-up has just read the databases
};

void ReloadBasicData() {
  // A Game.dat beside the program serves when the data folder has none.
  if (!LoadBasicData(gGameFolder + gDataFolderName + "BasicData/Game.dat", false)) {
    LoadBasicData(gGameFolder + "Game.dat", true);
  }
  gDrawMode = gBasicData.OptionSigned(BASIC_OPTION_SMOOTH_SCALING);
  gRunInBackground = gBasicData.RunInBackground();
  PlatformSetRunInBackground(gRunInBackground);
}

void ReloadCommonEvents() {
  gInsertedCommonFiles.clear();
  gCommonEventNameIndex.clear();
  gCommonEvents = Game_CommonEvents();
  // The loader has shown its message; the game cannot run without them.
  if (!LoadCommonEvents("BasicData/CommonEvent.dat")) ShutDown(1);
}

// A new recording starts, unless a replay plays: it then gets the seed it
// was recorded with, so that the game draws the same numbers again.
void PrepareReplay() {
  if (!gReplayPlaying) {
    gInputReplay = InputReplay();
  } else if (!gInputReplay.values.empty()) {
    Random(RANDOM_SET_SEED, gInputReplay.values.front());
  }
}

void ReplaceSceneState() {
  gSceneState = Game_SceneState();
  gLastErrorText.clear();
}

void StartRunning() {
  gSceneState.runState = RUN_STATE_RUNNING;
  gSceneState.transferPending = false;
  gSceneState.titleMode = gTestPlay ? 1 : -10;
}

void RunResetPoint(ResetPass& pass) {
  pass.firstReset = false;
  ReloadBasicData();
  ReloadCommonEvents();
  gLoadedThisFrame = false;
  PrepareReplay();
  pass.databasesFresh = false;
  ReplaceSceneState();
  gInputState.Reset();
  StartRunning();
  // A fresh variable store for the common events just read, then the
  // prepared common events and the main interpreter with auto-start.
  gVariables = Game_Variables();
  StartInterpreters();
}

}  // namespace

void RunResetPointAndStateLoop(Game_Scene& scene) {
  ResetPass pass;
  RunResetPoint(pass);
  for (;;) {
    if (PlatformProcessMessages() != 0) return;
    scene.RunState();
    if (gSceneState.runState == RUN_STATE_RESET) {
      RunResetPoint(pass);
    } else if (gSceneState.runState == RUN_STATE_QUIT) {
      return;
    }
  }
}
