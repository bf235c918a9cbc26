// Message, choice and debug-text commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecuteMessage() { return true; }

bool Game_Interpreter::ExecuteChoice() { return true; }

bool Game_Interpreter::ExecuteForceCloseChoice() { return true; }

bool Game_Interpreter::ExecuteForceCloseMessage() { return true; }

bool Game_Interpreter::ExecuteDebugText() { return true; }

bool Game_Interpreter::ExecuteDebugTextClear() { return true; }
