#include "interpreter/InterpreterFrame.h"

#include <memory>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/Game_ParallelCommonEvent.h"
#include "interpreter/PrepareCommonEvents.h"
#include "map/Game_Map.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"

int64_t gStepBudgetsSpent = 0;

namespace {

// Made on first use and kept for the whole run: the reset point's fresh
// records do not replace it, and no save snapshot holds it.
std::unique_ptr<Game_Interpreter>& MainInterpreterSlot() {
  static std::unique_ptr<Game_Interpreter> slot;
  return slot;
}

// The interpreter of a map event with a parallel page.
class EventInterpreter : public MapEventRunner {
 public:
  EventInterpreter() { interpreter_.Setup(false); }
  bool IsRunning() const override { return interpreter_.IsRunning(); }
  void Start(const Game_CommandList& commands, int32_t eventId, int32_t page) override {
    interpreter_.Start(commands, eventId, -1, page);
  }
  void Update() override { interpreter_.Update(); }
  void DrawInputBox() override { interpreter_.DrawInputBox(); }

 private:
  Game_Interpreter interpreter_;
};

std::unique_ptr<MapEventRunner> MakeEventInterpreter() { return std::make_unique<EventInterpreter>(); }

std::unique_ptr<MapCommonEventRunner> MakeParallelCommonEvent(int32_t commonEventIndex) {
  return std::make_unique<Game_ParallelCommonEvent>(commonEventIndex);
}

bool MainInterpreterIdle() { return !GetMainInterpreter().IsRunning(); }

}  // namespace

Game_Interpreter& GetMainInterpreter() {
  std::unique_ptr<Game_Interpreter>& slot = MainInterpreterSlot();
  if (!slot) slot = std::make_unique<Game_Interpreter>();
  return *slot;
}

Game_Interpreter* FindMainInterpreter() { return MainInterpreterSlot().get(); }

void InstallInterpreterMapLinks() {
  MapEventLinks links;
  links.makeEventRunner = MakeEventInterpreter;
  links.makeCommonEventRunner = MakeParallelCommonEvent;
  links.mainInterpreterIdle = MainInterpreterIdle;
  links.restartInterpreters = StartInterpreters;
  InstallMapEventLinks(links);
}

void StartInterpreters() {
  PrepareCommonEvents();
  GetMainInterpreter().Setup(true);
}

void UpdateMainInterpreter() { GetMainInterpreter().Update(); }

void UpdateParallelCommonEvents() {
  for (size_t i = 0; i < gMap.parallelCommonEvents.size(); ++i) gMap.parallelCommonEvents[i]->Update();
}

void DrawInputBoxes() {
  GetMainInterpreter().DrawInputBox();
  for (Game_Event& event : gMap.events) event.DrawInputBox();
  for (const std::unique_ptr<MapCommonEventRunner>& runner : gMap.parallelCommonEvents) runner->DrawInputBox();
}

// A close request lets the frame it meets complete, so that the files a
// frame writes all come from one frame; event work still running this long
// after the request is a frame that runs long (a runaway loop, heavy lines
// repeated) and is cut, so that it too closes within about a second.
constexpr int64_t INTERPRETER_CLOSE_CUT_MS = 1'000;

bool EndRunIfFrameRanLong() {
  if (!PlatformGetTestSettings().closeAtOnce && PlatformGetCloseRequestAgeMs() < INTERPRETER_CLOSE_CUT_MS) {
    return false;
  }
  GiveHeldLineReports();
  gCommandStepCount = INTERPRETER_STEP_LIMIT;
  gSceneState.runState = RUN_STATE_QUIT;
  return true;
}
