/*
 * Runs one common event in parallel with the map's other events. Refresh creates the interpreter
 * while the start kind is parallel, or parallel-if with its condition met, and destroys it
 * otherwise. Update starts the common event's lines whenever the interpreter is idle, then runs
 * one frame of it.
 */
#include "interpreter/Game_ParallelCommonEvent.h"

#include "data/Game_CommonEvents.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

Game_ParallelCommonEvent::Game_ParallelCommonEvent(int32_t commonEventIndex) : index(commonEventIndex) { Refresh(); }

int32_t Game_ParallelCommonEvent::GetStartKind() const {
  // An index past the list gives kind 0, which matches neither parallel kind, so Refresh destroys
  // the interpreter.
  return index < gCommonEvents.GetCount() ? gCommonEvents[static_cast<size_t>(index)].StartKind() : 0;
}

const Game_CommandList& Game_ParallelCommonEvent::GetCommands() const {
  return gCommonEvents[static_cast<size_t>(index)].commands;
}

bool Game_ParallelCommonEvent::IsConditionMet() const {
  if (index >= gCommonEvents.GetCount()) return false;
  const int32_t runner = index;
  return gCommonEvents[static_cast<size_t>(index)].CheckStartCondition([runner](int32_t id) {
    if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id <= VAR_ID_THIS_COMMON_SELF_END) {
      // A relative self-variable ID keeps only its slot and is read as that slot of this common
      // event's own self variables.
      id = CommonSelfId(runner, id % COMMON_SELF_SLOT_COUNT);
    }
    return gVariables.GetNumber(id);
  });
}

void Game_ParallelCommonEvent::Refresh() {
  const int32_t kind = GetStartKind();
  if (kind == COMMON_EVENT_START_PARALLEL || (kind == COMMON_EVENT_START_PARALLEL_IF && IsConditionMet())) {
    // An existing interpreter is kept, so a list already running carries on through a refresh
    // while the rule still allows it.
    if (!interpreter) {
      interpreter = std::make_unique<Game_Interpreter>();
      interpreter->Setup(false);
    }
  } else {
    interpreter.reset();
  }
}

void Game_ParallelCommonEvent::Update() {
  if (!interpreter) return;
  // No map event (-1); an ended list starts again from its first line on this frame's update.
  if (!interpreter->IsRunning()) interpreter->Start(GetCommands(), -1, index);
  interpreter->Update();
}

void Game_ParallelCommonEvent::DrawInputBox() {
  if (interpreter) interpreter->DrawInputBox();
}
