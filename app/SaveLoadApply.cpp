#include "app/SaveLoadApply.h"

#include "app/DrawingRate.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PrepareCommonEvents.h"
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

}  // namespace

void ApplyPendingSaveLoad() {
  if (!gSaveManager.HasPendingLoad()) return;
  LiveLoadSteps steps;
  steps.reloadCommonEvents = ReloadCommonEventsForLoad;
  steps.applyFrameSkip = SetSpecMode;
  gSaveManager.ApplyPendingLoad(steps);
  // The loaded game's events start fresh in the next frame.
  if (Game_Interpreter* main = gSystem.mainInterpreter.Get()) main->Clear();
}
