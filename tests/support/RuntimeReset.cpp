/*
 * Sets the runtime's globals back to a fresh program's defaults, and saves and restores them
 * around a test. RuntimeGlobals ties references to every global the guard keeps into one tuple.
 * ValuesOf turns that tuple-of-references type into a tuple of values, and Saved holds it behind a
 * pointer so the header needs none of these types. The constructor copies every global through the
 * tie at once, and the destructor assigns the copies back through a fresh tie.
 */
#include "tests/support/RuntimeReset.h"

#include <tuple>

#include "catalogue/MessageCatalogue.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "core/text/CharsetTable.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/SystemStrings.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "presentation/Game_Pictures.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/ScreenCapture.h"
#include "save/SaveManager.h"

void ResetRuntimeState() {
  gChipSize = 32;
  gFrameTicks = 1;
  gScreenScale = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gGameSettings = GameSettings();
  gClipboardAtStart.clear();
  gTestPlay = 0;
  gDebugWindowOpen = 0;
  gDebugText.Clear();
  gLastErrorText.clear();
  gPictureWatchSet.clear();
  gValueWatchSet.clear();
  gBasicData = Game_BasicData();
  gSystem = Game_System();
  gScreenCaptureState = ScreenCaptureState();
  gSceneState = Game_SceneState();
  gSystemDatabase = Game_Database();
  gUserDatabase = Game_Database();
  gVariableDatabase = Game_Database();
  gVariableDbDataCounts.clear();
  // Each name index is an array of containers, and each container is cleared in place rather than
  // the array being replaced.
  for (auto& index : gDbTypeNameIndex) index.clear();
  for (auto& index : gDbDataNameIndex) index.clear();
  for (auto& index : gDbItemNameIndex) index.clear();
  gDatabaseReadFault = 0;
  gCommonEvents = Game_CommonEvents();
  gVariables = Game_Variables();
  gPictures = Game_Pictures();
  gScreenMask = Game_ScreenMask();
  gMap = Game_Map();
  gPlayer = Game_Player();
  gSaveManager = SaveManager();
  gInputState = InputState();
  gInputReplay = InputReplay();
  gReplayPlaying = false;
  gReplayEnded = false;
  gRunningMapEventId = -1;
  gRunningCommonEventId = -1;
  gRunningLine = 0;
  gCommandStepCount = 0;
  gRestartKind = RESTART_KIND_NONE;
  gWindowMaximized = 0;
  gSystemStringFree.clear();
  gClipboardTextSet.clear();
  ResetClipboardQuestion();
}

namespace {

// What RestoreRuntimeState copies: the records ResetRuntimeState resets, with
// the paths and settings start-up sets from the game folder. Not the screen
// captures, which own live images, nor the clipboard question's state, which
// no record holds.
auto RuntimeGlobals() {
  // std::tie gives a tuple of references, so one assignment to its result writes every global. A
  // global added to this list is both saved and restored with no other change, and a global left
  // out is neither.
  return std::tie(gChipSize, gFrameTicks, gScreenScale, gScreenWidth, gScreenHeight, gGameSettings, gClipboardAtStart,
                  gTestPlay, gDebugWindowOpen, gDebugText, gDebugTextChanged, gLastErrorText, gPictureWatchSet,
                  gValueWatchSet, gBasicData, gSystem, gSceneState, gSystemDatabase, gUserDatabase, gVariableDatabase,
                  gVariableDbDataCounts, gDbTypeNameIndex, gDbDataNameIndex, gDbItemNameIndex, gDatabaseReadFault,
                  gCommonEvents, gCommonEventNameIndex, gVariables, gPictures, gScreenMask, gMap, gPlayer, gSaveManager,
                  gInputState, gInputReplay, gReplayPlaying, gReplayEnded, gRunningMapEventId, gRunningCommonEventId,
                  gRunningLine, gCommandStepCount, gRestartKind, gWindowMaximized, gSystemStringFree, gClipboardTextSet,
                  gGameFolder, gDataPath, gDataFolderName, gDataFromArchive, gDataCharset, gMessageLanguage,
                  gLoadedThisFrame);
}

// The primary template is never defined. Only a tuple of references matches the specialisation, so
// any other type fails to compile.
template <typename Tuple>
struct ValuesOf;
template <typename... T>
struct ValuesOf<std::tuple<T&...>> {
  using type = std::tuple<T...>;
};

}  // namespace

struct RestoreRuntimeState::Saved {
  ValuesOf<decltype(RuntimeGlobals())>::type values;
};

// The tuple of references converts to the tuple of values, which copies each global as the guard
// is made.
RestoreRuntimeState::RestoreRuntimeState() : saved_(std::make_unique<Saved>(Saved{RuntimeGlobals()})) {}

RestoreRuntimeState::~RestoreRuntimeState() {
  // Assigns element by element, in the tie's order.
  RuntimeGlobals() = saved_->values;
  // The screen captures are not saved. They are emptied rather than restored, so captures made
  // during a test do not outlive it.
  gScreenCaptureState = ScreenCaptureState();
}
