#include "tests/support/RuntimeReset.h"

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/SystemStrings.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"

void ResetRuntimeState() {
  gChipSize = 32;
  gFrameTicks = 1;
  gScreenScale = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gBasicData = Game_BasicData();
  gSystem = Game_System();
  gSceneState = Game_SceneState();
  gSystemDatabase = Game_Database();
  gUserDatabase = Game_Database();
  gVariableDatabase = Game_Database();
  gCommonEvents = Game_CommonEvents();
  gVariables = Game_Variables();
  gMap = Game_Map();
  gPlayer = Game_Player();
  gInputState.Reset();
  gRestartKind = RESTART_KIND_NONE;
  gWindowMaximized = 0;
  gSystemStringFree.clear();
  gClipboardTextSet.clear();
  ResetClipboardQuestion();
}
