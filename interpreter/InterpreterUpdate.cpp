// One frame of an interpreter: passes of wait tests and command runs until
// one of them ends the frame. Every pass costs a step of the shared budget.
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/InterpreterMapLinks.h"
#include "platform/PlatformWindow.h"

namespace {

// Slots 5 to 9 of a common event's self variables hold texts.
bool IsTextSlot(int32_t variableId) {
  const int32_t slot = SplitCommonSelfId(variableId).slot;
  return slot >= 5 && slot <= 9;
}

}  // namespace

// Copies this interpreter's event, common event and line into the globals; Update calls it on
// entry and again just before commands run, because children and waits may lie between the two.
void Game_Interpreter::PublishLocation() const {
  gRunningMapEventId = eventId;
  gRunningCommonEventId = commonEventId;
  gRunningLine = programCounter;
}

void Game_Interpreter::ReportStepLimit() {
  // Time of the frame so far in milliseconds; the slow-frame detail is added only at 17 ms per
  // tick or more, e.g. with gFrameTicks 2 from 34 ms on, and then asks for at most 32 ms.
  const int64_t elapsedMs = (PlatformGetTimeUs() - gFrameStartUs) / 1000;
  std::string detail;
  if (elapsedMs >= 17 * static_cast<int64_t>(gFrameTicks)) {
    detail =
        FormatTranslated(u"1フレームの処理時間が %d msになっています、1フレームの処理はなるべく%dms以下にしてください",
                         static_cast<int>(elapsedMs), 16 * gFrameTicks);
  }
  ReportError(Translated(u"1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります"), detail);
  // After a report the interpreter waits 3 frames and the step count starts again from zero, so
  // the next pass that reaches the wait test ends the frame.
  waitFrames = 3;
  gCommandStepCount = 0;
  ++gStepBudgetsSpent;
}

void Game_Interpreter::FinishChild() {
  // A zero destination means no value is to be returned; a source in a common event's text self
  // slot is copied as a string, any other as a number.
  if (returnDestination != 0) {
    if (IsTextSlot(returnSource)) {
      SetString(returnDestination, GetString(returnSource));
    } else {
      SetNumber(returnDestination, GetNumber(returnSource));
    }
    returnDestination = 0;
    returnSource = 0;
  }
  RemoveChildren();
}

void Game_Interpreter::Update() {
  if (gLoadedThisFrame) return;
  // A line's reports are counted over the frame: an auto-run event that is
  // started again after each refused call shows its reports once a frame.
  const LineReportFrame reports;
  PublishLocation();
  for (;;) {
    // Every pass counts against the shared budget, even one that ends the frame at once.
    if (++gCommandStepCount > INTERPRETER_STEP_LIMIT) ReportStepLimit();
    if (EndRunOnCloseRequest()) return;

    if (!children.empty()) {
      children.back()->Update();
      if (gLoadedThisFrame || gSceneState.runState < RUN_STATE_RUNNING) return;
      // A finished child hands back its value and is removed; while any child remains, this
      // interpreter ends its frame.
      if (!children.empty() && !children.back()->IsRunning()) FinishChild();
      if (!children.empty()) return;
    }

    if (textInputHandle != 0 && !PollTextInput()) return;
    if (waitDownload != 0 || waitMessage) return;
    // A held line advances by one and ends this frame.
    if (!advance) {
      ++programCounter;
      advance = true;
      return;
    }
    if (gSceneState.transition.active && (gSceneState.transition.waits || gSceneState.transition.captureRequested))
      return;
    if (moveWaitTarget != MOVE_WAIT_NONE) {
      if (currentCommand != nullptr && IsCharacterMoveRouteActive(*this, currentCommand->ints.Get(1))) return;
      moveWaitTarget = MOVE_WAIT_NONE;
    }
    if (waitMoves) {
      if (IsAnyMoveRouteActive()) return;
      waitMoves = false;
    }
    if (waitScroll) {
      if (IsMapScrollRunning()) return;
      waitScroll = false;
    }
    if (waitKey) {
      UpdateKeyInput();
      return;
    }
    if (waitFrames > 0) {
      // The wait drops by the frame's ticks: a wait of 3 at 2 ticks ends two frames (3 to 1, 1 to
      // -1) before commands run again.
      waitFrames -= gFrameTicks;
      return;
    }
    if (gSceneState.runState == RUN_STATE_RESET) return;
    if (!IsRunning()) {
      // Only the top interpreter (depth 0) with autoStart picks up the next event when idle.
      if (autoStart && depth == 0) StartNextEvent();
      if (!IsRunning()) return;
    }

    PublishLocation();
    RequestMapRefresh();
    gSceneState.waiters.runningInterpreter = this;
    if (!ExecuteCommands() || gSceneState.runState < RUN_STATE_RUNNING) return;
    // A database read fault raised by the commands is reported with this location once, then
    // cleared.
    if (gDatabaseReadFault > 0) {
      ReportErrorAt(FormatTranslated(u"Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました", eventId,
                                     commonEventId, programCounter),
                    "", "");
      gDatabaseReadFault = 0;
    }
    if (gLoadedThisFrame) return;
    ++programCounter;
  }
}
