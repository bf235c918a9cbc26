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

using namespace interpreter_game;

inline constexpr int32_t VARIABLE = 2000000;  // normal variable 0
inline constexpr int32_t NORMAL_VARIABLE_COUNT = 1000;

// The absolute ID of self variable slot of common event index.
inline int32_t CommonSelf(int32_t index, int32_t slot) { return 15000000 + 100 * index + slot; }

class InterpreterWorld {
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
    PlatformSetTestSettings(PlatformTestSettings());
    gSceneState = Game_SceneState();
    gCommonEvents = Game_CommonEvents();
    gVariables = Game_Variables();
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
