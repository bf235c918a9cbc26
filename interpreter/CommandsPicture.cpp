// Picture commands. Their handler is built with picture drawing; until then
// each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecutePicture() { return true; }
