// Picture, screen colour, transition and effect commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecutePicture() { return true; }

bool Game_Interpreter::ExecuteScreenColor() { return true; }

bool Game_Interpreter::ExecuteSetTransition() { return true; }

bool Game_Interpreter::ExecuteTransitionPrepare() { return true; }

bool Game_Interpreter::ExecuteTransitionExecute() { return true; }

bool Game_Interpreter::ExecuteEffect() { return true; }
