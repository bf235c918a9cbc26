// Event and party information fields on the characters of the map.
#include "map/MapCharacterInfo.h"

#include <algorithm>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/CharacterInfoLinks.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/Saturating.h"

namespace {

enum InfoField : int32_t {
  INFO_TILE_X = 0,
  INFO_TILE_Y = 1,
  INFO_CELL_X = 2,
  INFO_CELL_Y = 3,
  INFO_HEIGHT = 4,
  INFO_SHADOW = 5,
  INFO_DIRECTION = 6,
  INFO_PIXEL_X = 7,
  INFO_PIXEL_Y = 8,
};

Game_Character* Find(CharacterInfoTarget target) {
  // Party member 0 is the player and 1 to 5 are the followers; GetFollower gives null for any
  // other index. Events are found only while a map is loaded.
  if (target.party) return target.who == 0 ? &gPlayer : gPlayer.GetFollower(target.who - 1);
  return gMap.HasMap() ? gMap.FindEvent(target.who) : nullptr;
}

int32_t CurrentMapId() { return gMap.mapId; }

bool GetNumber(CharacterInfoTarget target, int32_t field, int32_t& value) {
  const Game_Character* character = Find(target);
  if (character == nullptr) return false;
  switch (field) {
    // A tile is two cells. Division truncates toward zero, so cell 5 is tile 2 and cell -3 is tile
    // -1.
    case INFO_TILE_X: value = character->x / 2; break;
    case INFO_TILE_Y: value = character->y / 2; break;
    case INFO_CELL_X: value = character->x; break;
    case INFO_CELL_Y: value = character->y; break;
    case INFO_HEIGHT: value = character->heightOffset; break;
    case INFO_SHADOW: value = character->extraBytes.empty() ? 0 : character->extraBytes[0]; break;
    case INFO_DIRECTION: value = character->direction; break;
    case INFO_PIXEL_X: value = character->pixelOffsetX; break;
    case INFO_PIXEL_Y: value = character->pixelOffsetY; break;
    // An unknown field reads as 0 but still counts as answered.
    default: value = 0; break;
  }
  return true;
}

int16_t DirectionOf(int32_t value, bool party, bool eightDirections) {
  // Values are first clamped to 1 to 9 and the centre turns to down.
  const int32_t dir = std::clamp(value, 1, 9);
  if (dir == DIR_CENTER) return DIR_DOWN;
  // On a four-direction sheet an odd value becomes straight. A party member gets down below 7 and
  // up for 7 and 9; an event always gets down.
  if (!eightDirections && dir % 2 == 1) return party ? (dir < 7 ? DIR_DOWN : DIR_UP) : DIR_DOWN;
  return static_cast<int16_t>(dir);
}

void SetNumber(CharacterInfoTarget target, int32_t field, int32_t value) {
  Game_Character* character = Find(target);
  if (character == nullptr) return;
  switch (field) {
    // Held as a save holds them, so that they read back the same after a load.
    case INFO_TILE_X: character->x = HeldCharacterCell(2LL * value); break;
    case INFO_TILE_Y: character->y = HeldCharacterCell(2LL * value); break;
    case INFO_CELL_X: character->x = HeldCharacterCell(value); break;
    case INFO_CELL_Y: character->y = HeldCharacterCell(value); break;
    case INFO_HEIGHT: character->heightOffset = value; break;
    case INFO_SHADOW:
      character->extraBytes.resize(std::max<size_t>(1, character->extraBytes.size()));
      character->extraBytes[0] = static_cast<uint8_t>(value);
      // The player's shadow number is mirrored into the system record, which the move phase
      // applies to the player.
      if (target.party && target.who == 0) gSystem.playerShadowNumber = static_cast<int16_t>(value);
      // A follower's number is stored only when its index fits the record's list.
      if (target.party && target.who >= 1 && static_cast<size_t>(target.who) <= gSystem.followerShadowNumbers.size()) {
        gSystem.followerShadowNumbers[static_cast<size_t>(target.who - 1)] = value;
      }
      break;
    case INFO_DIRECTION: character->direction = DirectionOf(value, target.party, character->eightDirectionSheet); break;
    // A move by the difference; one past the int32 range goes as far as a move can.
    case INFO_PIXEL_X: character->MoveByPixels(SaturatingSubtract32(value, character->pixelOffsetX), 0); break;
    case INFO_PIXEL_Y: character->MoveByPixels(0, SaturatingSubtract32(value, character->pixelOffsetY)); break;
    default: break;
  }
}

bool GetGraphic(CharacterInfoTarget target, std::string& name) {
  const Game_Character* character = Find(target);
  if (character == nullptr) return false;
  name = character->graphicName;
  return true;
}

void SetGraphic(CharacterInfoTarget target, const std::string& name) {
  Game_Character* character = Find(target);
  if (character == nullptr) return;
  character->SetGraphic(name);
  // Sets the flag that reports a changed sprite graphic.
  gSceneState.requests.spriteGraphicsChanged = true;
}

}  // namespace

// Hands the five answers to the variable store as function pointers.
void InstallMapCharacterInfo() {
  CharacterInfoLinks links;
  links.currentMapId = CurrentMapId;
  links.getNumber = GetNumber;
  links.setNumber = SetNumber;
  links.getGraphic = GetGraphic;
  links.setGraphic = SetGraphic;
  InstallCharacterInfoLinks(links);
}
