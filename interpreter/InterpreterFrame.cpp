#include "interpreter/InterpreterFrame.h"

#include "core/Game_System.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PrepareCommonEvents.h"

Game_ParallelCommonEvents gParallelCommonEvents;

namespace {

void DeleteInterpreter(Game_Interpreter* interpreter) { delete interpreter; }

}  // namespace

Game_Interpreter& GetMainInterpreter() {
  if (gSystem.mainInterpreter.Get() == nullptr) gSystem.mainInterpreter.Set(new Game_Interpreter(), DeleteInterpreter);
  return *gSystem.mainInterpreter.Get();
}

void StartInterpreters() {
  PrepareCommonEvents();
  GetMainInterpreter().Setup(true);
  gParallelCommonEvents.Clear();
  gParallelCommonEvents.FillIfEmpty();
}

void UpdateMainInterpreter() { GetMainInterpreter().Update(); }

void UpdateParallelCommonEvents() { gParallelCommonEvents.UpdateAll(); }
