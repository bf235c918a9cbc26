#pragma once
// In-process runs of the interpreter: common events set up in gCommonEvents, a
// fresh variable store with 1000 normal variables, the game running, error
// reports recorded. Lines are built with the helpers of the behaviour tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "behaviour/interpreter/InterpreterGame.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PrepareCommonEvents.h"
#include "platform/PlatformTest.h"
#include "tests/support/RestoreGlobals.h"
#include "tests/support/RuntimeReset.h"
#include "tests/support/RuntimeStateTest.h"

using namespace interpreter_game;

inline constexpr int32_t VARIABLE = 2000000;  // normal variable 0
inline constexpr int32_t NORMAL_VARIABLE_COUNT = 1000;

// The absolute ID of self variable slot of common event index.
inline int32_t CommonSelf(int32_t index, int32_t slot) { return 15000000 + 100 * index + slot; }

class InterpreterWorld {
  // Made before the world changes anything and gone after the interpreter:
  // what the world sets up is put back, and only that, so that a test can
  // follow other records through several worlds.
  const RestoreGlobals<Game_SceneState, Game_CommonEvents, Game_Variables> restore_{gSceneState, gCommonEvents,
                                                                                    gVariables};
  const RestoreTestSettings restoreSettings_;

 public:
  explicit InterpreterWorld(const std::vector<Commands>& lists) {
    gCommonEvents = Game_CommonEvents();
    gCommonEvents.Resize(static_cast<int32_t>(lists.size()));
    for (size_t i = 0; i < lists.size(); ++i) {
      Commands lines = lists[i];
      lines.push_back(Line(CMD_END_OF_LIST));
      gCommonEvents[i].commands = lines;
    }
    ResetStore();
    gSceneState = Game_SceneState();
    gSceneState.runState = RUN_STATE_RUNNING;
    gCommandStepCount = 0;
    gTestPlay = 0;
    // Reports answer themselves and log into a folder of the test's own.
    PlatformTestSettings test;
    test.dismissErrors = true;
    PlatformSetTestSettings(test);
    previousFolder_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() / ("interpreter_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    SetErrorRecording(true);
  }
  ~InterpreterWorld() {
    SetErrorRecording(false);
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(folder_);
  }
  InterpreterWorld(const InterpreterWorld&) = delete;
  InterpreterWorld& operator=(const InterpreterWorld&) = delete;

  static void ResetStore() {
    gVariables = Game_Variables();
    gVariables.variableSets[0].assign(NORMAL_VARIABLE_COUNT, 0);
    InvalidateNumberCells();
  }

  // Runs common event index frame by frame until it ends; the frames used,
  // or -1 when it still runs after maxFrames.
  int Run(int32_t index, int maxFrames = 100) {
    interpreter.Setup(false);
    interpreter.Start(gCommonEvents[static_cast<size_t>(index)].commands, -1, index);
    return RunStarted(maxFrames);
  }
  int RunStarted(int maxFrames = 100) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      gCommandStepCount = 0;
      interpreter.Update();
      if (!interpreter.IsRunning()) return frame;
    }
    return -1;
  }

  // Runs common event index's lines as a map event's page runs them: from a
  // copy, as event 1 with no common event.
  int RunAsMapPage(int32_t index, int maxFrames = 100) {
    interpreter.Setup(false);
    interpreter.StartCopy(gCommonEvents[static_cast<size_t>(index)].commands, 1, -1);
    return RunStarted(maxFrames);
  }

  int32_t Number(int32_t id) { return gVariables.GetNumber(id); }

  Game_Interpreter interpreter;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};

// Prepares the world's common events when asked, so one test runs a list both ways.
inline void PrepareIf(bool prepared) {
  if (prepared) PrepareCommonEvents();
}

// The ways a list runs: as a common event read from data, as a prepared
// common event, and as a map event's page, which is never prepared. All give
// the same results, up to the differences of prepared arithmetic.
enum class RunKind { COMMON_EVENT, PREPARED, MAP_PAGE };
inline constexpr RunKind RUN_KINDS[] = {RunKind::COMMON_EVENT, RunKind::PREPARED, RunKind::MAP_PAGE};

inline const char* RunKindName(RunKind kind) {
  switch (kind) {
    case RunKind::COMMON_EVENT: return "unprepared";
    case RunKind::PREPARED: return "prepared";
    default: return "map page";
  }
}

// A map page has no common event: the run keeps its state in normal
// variables where a common event keeps it in its self variables.
inline int32_t OwnVariable(RunKind kind, int32_t slot) {
  return kind == RunKind::MAP_PAGE ? VARIABLE + slot : CommonSelf(0, slot);
}

// The lines with this common event's self variables (CSELF + n) as the run's
// own variables.
inline Commands ForRunKind(Commands lines, RunKind kind) {
  if (kind != RunKind::MAP_PAGE) return lines;
  for (Game_EventCommand& line : lines) {
    for (uint32_t i = 1; i < line.ints.size(); ++i) {
      if (line.ints[i] >= CSELF && line.ints[i] < CSELF + 100) line.ints[i] = VARIABLE + (line.ints[i] - CSELF);
    }
  }
  return lines;
}

// The run kind as a test parameter's name.
inline std::string RunKindParamName(const testing::TestParamInfo<RunKind>& info) {
  switch (info.param) {
    case RunKind::COMMON_EVENT: return "Unprepared";
    case RunKind::PREPARED: return "Prepared";
    default: return "MapPage";
  }
}

// Runs common event 0 of the world the given way: the frames used, as Run.
inline int RunKindOf(InterpreterWorld& world, RunKind kind, int maxFrames = 100) {
  PrepareIf(kind == RunKind::PREPARED);
  return kind == RunKind::MAP_PAGE ? world.RunAsMapPage(0, maxFrames) : world.Run(0, maxFrames);
}
