// Event and party information (IDs 9100000 to 9189999): fields of the map
// events of the current map and of the party's characters, and the current map
// that map self variables default to. These are answered by the map and its
// characters; until they are built the store sees no map (map -1, no events)
// and a party of the hero alone, whose fields read 0 and ignore writes.
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

int32_t Game_Variables::CurrentMapId() { return -1; }

int32_t Game_Variables::GetCharacterInfoNumber(int32_t id) {
  // A member beyond the followers reads -1; a missing event reads 0.
  if (id >= VAR_ID_PARTY_INFO_BASE && (id - VAR_ID_PARTY_INFO_BASE) / 10 >= 1) return -1;
  return 0;
}

void Game_Variables::SetCharacterInfoNumber(int32_t /*id*/, int32_t /*value*/) {}

bool Game_Variables::GetCharacterGraphicName(int32_t /*id*/, std::string& /*name*/) { return false; }

void Game_Variables::SetCharacterGraphicName(int32_t /*id*/, const std::string& /*name*/) {}
