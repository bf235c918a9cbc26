// Key-input commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecuteKeyInput() { return true; }

bool Game_Interpreter::ExecuteSimulateKey() { return true; }

bool Game_Interpreter::ExecuteEnableKeys() { return true; }

// Nothing sets a key wait until the key-input command is built.
void Game_Interpreter::UpdateKeyInput() { waitKey = false; }
