// Save-data commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecuteSaveLoad() { return true; }

bool Game_Interpreter::ExecuteReadSaveData() { return true; }

bool Game_Interpreter::ExecuteWriteSaveData() { return true; }
