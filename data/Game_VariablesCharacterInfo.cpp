// Event and party information (IDs 9100000 to 9189999): fields of the map
// events of the current map and of the party's characters, and the current map
// that map self variables default to. The map answers them through the links
// it installs.
#include "data/CharacterInfoLinks.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

namespace {

CharacterInfoLinks gCharacterInfo;

constexpr int32_t INFO_GRAPHIC_FIELD = 9;

CharacterInfoTarget TargetOf(int32_t id) {
  if (id >= VAR_ID_PARTY_INFO_BASE) return {true, (id - VAR_ID_PARTY_INFO_BASE) / 10};
  return {false, (id - VAR_ID_EVENT_INFO_BASE) / 10};
}

}  // namespace

void InstallCharacterInfoLinks(const CharacterInfoLinks& links) { gCharacterInfo = links; }

int32_t Game_Variables::CurrentMapId() {
  return gCharacterInfo.currentMapId != nullptr ? gCharacterInfo.currentMapId() : -1;
}

int32_t Game_Variables::GetCharacterInfoNumber(int32_t id) {
  const CharacterInfoTarget target = TargetOf(id);
  int32_t value = 0;
  const bool found = gCharacterInfo.getNumber != nullptr ? gCharacterInfo.getNumber(target, id % 10, value)
                                                         : target.party && target.who == 0;
  // A member beyond the followers reads -1; a missing event reads 0.
  if (!found) return target.party ? -1 : 0;
  return id % 10 == INFO_GRAPHIC_FIELD ? 0 : value;
}

bool Game_Variables::SetCharacterInfoNumber(int32_t id, int32_t value) {
  if (id % 10 == INFO_GRAPHIC_FIELD || gCharacterInfo.setNumber == nullptr) return false;
  gCharacterInfo.setNumber(TargetOf(id), id % 10, value);
  return true;
}

bool Game_Variables::GetCharacterGraphicName(int32_t id, std::string& name) {
  if (id % 10 != INFO_GRAPHIC_FIELD || gCharacterInfo.getGraphic == nullptr) return false;
  return gCharacterInfo.getGraphic(TargetOf(id), name);
}

void Game_Variables::SetCharacterGraphicName(int32_t id, const std::string& name) {
  if (id % 10 != INFO_GRAPHIC_FIELD || gCharacterInfo.setGraphic == nullptr) return;
  gCharacterInfo.setGraphic(TargetOf(id), name);
}
