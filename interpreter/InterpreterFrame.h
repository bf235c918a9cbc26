#pragma once
// The interpreter's part of the start-up, the reset point and the frame update.
#include <cstdint>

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
// A close request (the window's close box, SIGTERM, SIGINT) ends the frame's
// interpretation and the program, as one that answers a report does. True
// when it did.
bool EndRunIfCloseRequested();
// Asks of EndRunOnCloseRequest so far.
extern uint32_t gCloseRequestAsks;
// Asked where event work repeats within a frame (each pass of an
// interpreter, each line a handler ran): every eighth ask looks for a close
// request, so that a pass or a line pays an increment. True when one ended
// the run.
inline bool EndRunOnCloseRequest() {
  if ((++gCloseRequestAsks & 7) != 0) [[likely]]
    return false;
  return EndRunIfCloseRequested();
}
