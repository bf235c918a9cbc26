// Event command lists made from the input (see CommandInput.h), run by the
// main interpreter for a few whole frames of the game screen on a small game:
// what the commands set up (pictures, screen effects, map characters, sounds)
// is updated and drawn into the back buffer as the program does. Every input
// starts from the reset state, and from the game folder as it was written.
#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "tests/fuzz/CommandInput.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"

namespace {

constexpr int32_t RUN_FRAMES = 10;
constexpr int32_t NORMAL_VARIABLES = 200;
constexpr int32_t STRING_VARIABLES = 20;
constexpr int32_t DATA_VERSION_NEW = 310;
constexpr int32_t DATA_VERSION_OLD = 200;

// The run's lines are common event 0 (and 1); normal variables hold the bias
// values.
void SetUpGame(const Game_CommandList& lines, uint8_t runOptions) {
  const bool oldOrder = (runOptions & COMMAND_RUN_OLD_ORDER) != 0;
  Game_CommonEvents events;
  events.Resize(2);
  events[0].commands = lines;
  events[1].commands = lines;
  if ((runOptions & COMMAND_RUN_PARALLEL_TOO) != 0) {
    events[1].startByte = static_cast<uint8_t>(0x20 | COMMON_EVENT_START_PARALLEL);
    events[1].conditionVariable = 0;
  }
  fuzz::ResetSmallGame(oldOrder ? DATA_VERSION_OLD : DATA_VERSION_NEW, events,
                       (runOptions & COMMAND_RUN_SCALE_2) != 0 ? 2 : 1);
  gVariables.variableSets[0].assign(NORMAL_VARIABLES, 0);
  gVariables.stringVariables.assign(STRING_VARIABLES, "");
  const std::span<const int32_t> bias = CommandInputBiasValues();
  for (size_t i = 0; i < bias.size(); ++i) gVariables.variableSets[0][i] = bias[i];
}

void Run(const uint8_t* data, size_t size) {
  const CommandInput input = DecodeCommandInput(data, size);
  Game_CommandList lines = input.lines;
  lines.emplace_back().SetCode(CMD_END_OF_LIST);
  SetUpGame(lines, input.runOptions);
  // The first frame enters the start map; then the lines start.
  Game_Scene scene;
  fuzz::StartSmallGame(scene);
  if ((input.runOptions & COMMAND_RUN_AS_PAGE) != 0) {
    GetMainInterpreter().StartCopy(lines, 1, -1);
  } else {
    gSceneState.reservedCommonEvent = 0;
  }
  fuzz::RunSmallGameFrames(scene, RUN_FRAMES);
  if ((input.runOptions & COMMAND_RUN_LONG) != 0) {
    fuzz::RunSmallGameUpdates(scene, COMMAND_LONG_RUN_FRAMES);
    fuzz::RunSmallGameFrames(scene, 1);
  }
  GetMainInterpreter().Setup(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = (fuzz::PrepareSmallGame(Game_CommonEvents()), true);
  (void)prepared;
  fuzz::RunReader(Run, data, size);
  return 0;
}

// Texts drawn by the commands load the system's font configuration once for
// the whole run; its memory is freed only at the end of the run, out of the
// leak check's reach while it lives.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
