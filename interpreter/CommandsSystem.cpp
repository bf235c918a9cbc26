// Download, file, restart and system-extension commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecuteDownload() { return true; }

bool Game_Interpreter::ExecuteFileOperation() { return true; }

bool Game_Interpreter::ExecuteRestartProgram() { return true; }

bool Game_Interpreter::ExecuteSystemExtension() { return true; }
