#pragma once
// The interpreter's part of the start-up, the reset point and the frame update.
#include <cstdint>

#include "platform/PlatformWindow.h"

class Game_Interpreter;

// At start-up: the map's links to the event system (event and common-event
// runners, the location text, the main interpreter's state).
void InstallInterpreterMapLinks();
// At the reset point, after the common events and the variable store are
// loaded: prepares the common events and sets the main interpreter up with
// auto-start.
void StartInterpreters();
// The main interpreter, made on first use; it lives for the whole run.
Game_Interpreter& GetMainInterpreter();
// The main interpreter once it is made, else null.
Game_Interpreter* FindMainInterpreter();
// Once a frame, in the update's order: the main interpreter, then every
// parallel common event of the map (runners added during the loop run too).
void UpdateMainInterpreter();
void UpdateParallelCommonEvents();
// The text-input boxes: the main interpreter's, every map event's in map
// order, every parallel common event's.
void DrawInputBoxes();
// Step budgets spent since the start: each is a step-limit report, after
// which the frame's step counter starts again.
extern int64_t gStepBudgetsSpent;
// Event work meets a close request (the window's close box, SIGTERM,
// SIGINT, SIGHUP): once the frame has run long it ends the frame's
// interpretation and the program, giving the frame's held report counts
// first, as a quit does. True when it did; otherwise the frame completes and
// the frame loop ends the program.
bool EndRunIfFrameRanLong();
// Asked where event work repeats within a frame (each pass of an
// interpreter, each line a handler ran). The signals are looked at every
// time (the close box as PlatformLookForCloseRequest does), the frame's
// running time only while a close is pending. True when the run ended.
inline bool EndRunOnCloseRequest() {
  if (!PlatformLookForCloseRequest()) [[likely]]
    return false;
  return EndRunIfFrameRanLong();
}
