#include "app/SaveLoadApply.h"

#include "app/DrawingRate.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/PrepareCommonEvents.h"
#include "presentation/ScreenTransition.h"
#include "save/SaveManager.h"

namespace {

// Test play reads the edited common events again with every load.
void ReloadCommonEventsForLoad() {
  gInsertedCommonFiles.clear();
  gCommonEventNameIndex.clear();
  gCommonEvents = Game_CommonEvents();
  LoadCommonEvents("BasicData/CommonEvent.dat");
  PrepareCommonEvents();
}

// The screen transition of a load, run as the transition command runs it,
// with the loaded game's setting: from the screen shown before the load to
// the loaded game. The load made the capture image anew, so a screen frozen
// before the load is captured again; the back buffer still shows it, since
// a frozen screen is not drawn.
void StartLoadTransition() {
  gSceneState.transition.screenFrozen = false;
  StartTransition(gSceneState);
}

}  // namespace

void ApplyPendingSaveLoad() {
  if (!gSaveManager.HasPendingLoad()) return;
  LiveLoadSteps steps;
  steps.reloadCommonEvents = ReloadCommonEventsForLoad;
  steps.applyFrameSkip = SetDrawingRateLevel;
  gSaveManager.ApplyPendingLoad(steps);
  // The loaded game's events start fresh in the next frame.
  if (Game_Interpreter* main = FindMainInterpreter()) main->Clear();
  StartLoadTransition();
}
