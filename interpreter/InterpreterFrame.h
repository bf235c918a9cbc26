#pragma once
// The interpreter's part of the reset point and of the frame update.
#include "interpreter/Game_ParallelCommonEvent.h"

class Game_Interpreter;

// The parallel common events' runners. The map keeps them once it is built;
// until then they live here and are filled at the reset point.
extern Game_ParallelCommonEvents gParallelCommonEvents;

// At the reset point, after the common events and the variable store are
// loaded: prepares the common events, sets the main interpreter up with
// auto-start and fills the parallel runners again.
void StartInterpreters();
// The main interpreter (a member of gSystem), made on first use.
Game_Interpreter& GetMainInterpreter();
// Once a frame, in the update's order: the main interpreter, then every
// parallel common event.
void UpdateMainInterpreter();
void UpdateParallelCommonEvents();
