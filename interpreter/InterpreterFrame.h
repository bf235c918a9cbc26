#pragma once
// The interpreter's part of the start-up, the reset point and the frame update.

class Game_Interpreter;

// At start-up: the map's links to the event system (event and common-event
// runners, the location text, the main interpreter's state).
void InstallInterpreterMapLinks();
// At start-up: lets the message and choice windows release and answer the
// interpreter that waits on them.
void InstallInterpreterWaits();
// At the reset point, after the common events and the variable store are
// loaded: prepares the common events and sets the main interpreter up with
// auto-start.
void StartInterpreters();
// The main interpreter (a member of gSystem), made on first use.
Game_Interpreter& GetMainInterpreter();
// Once a frame, in the update's order: the main interpreter, then every
// parallel common event of the map (runners added during the loop run too).
void UpdateMainInterpreter();
void UpdateParallelCommonEvents();
// The text-input boxes: the main interpreter's, every map event's in map
// order, every parallel common event's.
void DrawInputBoxes();
