// The interpreter's life: set-up, start, the main interpreter's choice of the
// next event, the end of a run, and the children of calls.
#include "interpreter/Game_Interpreter.h"

#include <algorithm>
#include <type_traits>

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/CommandListEdits.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Variables.h"
#include "download/Downloader.h"
#include "interpreter/InterpreterMapLinks.h"
#include "platform/PlatformTextInput.h"

// Interpreters run a common event's lines in place; growing the list of
// common events moves the records, and only a move that keeps each list's
// storage keeps those lines where they are.
static_assert(std::is_nothrow_move_constructible_v<Game_CommonEvent>);

namespace {

// What a run of an empty list runs: its end at once.
const Game_CommandList& EndOnlyList() {
  static const Game_CommandList list(1, [] {
    Game_EventCommand end;
    end.SetCode(CMD_END_OF_LIST);
    return end;
  }());
  return list;
}

}  // namespace

Game_Interpreter::Game_Interpreter() = default;

Game_Interpreter::~Game_Interpreter() {
  // At the process's end the variables may be gone already.
  if (textInputHandle != 0 && gProgramEnding == 0) CancelTextInput();
  gSceneState.ForgetInterpreter(this);
  gDownloader.ForgetWaitFlag(&waitDownload);
}

void Game_Interpreter::TakeChoiceAnswer(int32_t slot, int32_t value) {
  if (slot >= 0 && slot < INTERPRETER_INDENT_LEVELS) branchStates[slot] = value;
  waitMessage = false;
}

const Game_Interpreter* RunningInterpreter() {
  return static_cast<const Game_Interpreter*>(gSceneState.waiters.runningInterpreter);
}

void Game_Interpreter::Setup(bool autoStartOn) {
  CloseTextInputLeftOpen();
  depth = 0;
  autoStart = autoStartOn;
  if (autoStart) {
    autoRunCommonEvents.clear();
    for (int32_t index = 0; index < gCommonEvents.GetCount(); ++index) {
      if (gCommonEvents[static_cast<size_t>(index)].StartKind() == COMMON_EVENT_START_AUTORUN) {
        autoRunCommonEvents.push_back(index);
      }
    }
  }
  Clear();
}

void Game_Interpreter::CloseTextInputLeftOpen() {
  // A box left open (by a reset) goes away with the events it served.
  if (textInputHandle != 0) {
    PlatformDeleteTextInput(textInputHandle);
    gTextInputOpen = 0;
  }
  textInputHandle = 0;
}

void Game_Interpreter::Clear() {
  mapId = 0;
  eventId = -1;
  commonEventId = -1;
  eventPage = -1;
  waitMessage = false;
  waitMoves = false;
  waitKey = false;
  waitFrames = 0;
  commands = {};
  RemoveChildren();
  std::fill(std::begin(branchStates), std::end(branchStates), 0);
  loopIndents.clear();
  loopCounters.clear();
  keyMemo = 0;
  padMemo = 0;
  lastCalledCommonEvent = 0;
  returnDestination = 0;
  returnSource = 0;
}

void Game_Interpreter::Start(const Game_CommandList& list, int32_t runEventId, int32_t runCommonEventId,
                             int32_t runPage) {
  Clear();
  mapId = GetCurrentMapId();
  eventId = runEventId;
  commonEventId = runCommonEventId;
  eventPage = runPage;
  const Game_CommandList& lines = list.empty() ? EndOnlyList() : list;
  commands = std::span<const Game_EventCommand>(lines.data(), lines.size());
  programCounter = 0;
}

std::shared_ptr<const Game_CommandList> Game_Interpreter::FindCopyOf(const Game_CommandList& list) const {
  for (const Game_Interpreter* level = this; level != nullptr; level = level->parent) {
    if (level->ownCommandsSource != &list || !level->ownCommands) continue;
    // Unread while no list was edited since the copy was last found to be
    // the list's: an auto-run page started again at every step costs no
    // reading of its lines.
    if (level->ownCommandsSeen == CommandListSighting::Of(list)) return level->ownCommands;
    // The list may have been given other lines since (a page change, a new
    // map at the same place): then a fresh copy is made.
    return *level->ownCommands == list ? level->ownCommands : nullptr;
  }
  return nullptr;
}

void Game_Interpreter::StartCopy(const Game_CommandList& list, int32_t runEventId, int32_t runCommonEventId,
                                 int32_t runPage) {
  std::shared_ptr<const Game_CommandList> lines = FindCopyOf(list);
  if (!lines) lines = std::make_shared<const Game_CommandList>(list);
  ownCommands = std::move(lines);
  ownCommandsSource = &list;
  ownCommandsSeen = CommandListSighting::Of(list);
  Start(*ownCommands, runEventId, runCommonEventId, runPage);
}

void Game_Interpreter::StartNextEvent() {
  RefreshMapEventsIfRequested();
  const int32_t reserved = gSceneState.reservedCommonEvent;
  if (reserved >= 0) {
    gSceneState.reservedCommonEvent = -1;
    // A reservation of a common event that does not exist is dropped.
    if (reserved < gCommonEvents.GetCount()) {
      StartCopy(gCommonEvents[static_cast<size_t>(reserved)].commands, eventId, reserved);
      return;
    }
  }
  if (StartRequestedMapEvent(*this)) return;
  for (const int32_t index : autoRunCommonEvents) {
    if (index >= gCommonEvents.GetCount()) continue;
    const Game_CommonEvent& event = gCommonEvents[static_cast<size_t>(index)];
    if (event.CheckStartCondition([](int32_t id) { return gVariables.GetNumber(id); })) {
      StartCopy(event.commands, -1, index);
      return;
    }
  }
}

void Game_Interpreter::EndEvent() {
  commands = {};
  programCounter = -1;
  loopIndents.clear();
  loopCounters.clear();
  if (gSceneState.requests.reloadPending) return;
  if (autoStart && depth == 0 && TurnStartedEventBack(eventId)) eventId = -1;
}

Game_Interpreter* Game_Interpreter::Innermost() {
  Game_Interpreter* interpreter = this;
  while (Game_Interpreter* child = interpreter->RunningChild()) interpreter = child;
  return interpreter;
}

Game_Interpreter& Game_Interpreter::AddChild() {
  std::unique_ptr<Game_Interpreter> child = std::move(spareChild_);
  if (!child) child = std::make_unique<Game_Interpreter>();
  // A reused child starts as a new one would: the Start its caller gives it
  // next clears the rest.
  child->CloseTextInputLeftOpen();
  child->depth = 0;
  child->autoStart = false;
  child->programCounter = 0;
  child->advance = true;
  child->keyMask = 0;
  child->waitDownload = 0;
  child->moveWaitTarget = MOVE_WAIT_NONE;
  child->currentCommand = nullptr;
  child->waitScroll = false;
  child->parent = this;
  children.push_back(std::move(child));
  return *children.back();
}

void Game_Interpreter::RemoveChildren() {
  while (!children.empty()) {
    std::unique_ptr<Game_Interpreter> child = std::move(children.back());
    children.pop_back();
    // Its run is cleared when it is started again.
    child->RemoveChildren();
    gSceneState.ForgetInterpreter(child.get());
    if (!spareChild_) spareChild_ = std::move(child);
  }
}
