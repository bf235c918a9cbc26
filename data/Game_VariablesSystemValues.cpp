// System values (IDs 9000000 and up) and system strings (9900000 and up).
// Their table reads and writes the game-system record and the runtime core's
// state and is built with the system values themselves; until then these four
// entries give the neutral answers: numbers 0, texts empty, writes ignored.
#include "data/Game_Variables.h"

int32_t Game_Variables::GetSystemValue(int32_t /*n*/) { return 0; }

void Game_Variables::SetSystemValue(int32_t /*n*/, int32_t /*value*/) {}

std::string Game_Variables::GetSystemString(int32_t /*n*/) { return std::string(); }

void Game_Variables::SetSystemString(int32_t /*n*/, const std::string& /*text*/) {}
