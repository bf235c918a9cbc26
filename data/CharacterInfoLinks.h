#pragma once
// What the variable store asks of the map's characters: the fields of map
// events and party members that event and party information IDs read and
// write. The map installs these at start-up; without them there is no map
// (map -1, no events) and the party is the hero alone, whose fields read 0.
#include <cstdint>
#include <string>

// Who: a map-event id of the current map, or a party member (0 the hero,
// 1 and up the followers).
struct CharacterInfoTarget {
  bool party = false;
  int32_t who = 0;
};

struct CharacterInfoLinks {
  int32_t (*currentMapId)() = nullptr;
  // Field 0 to 9 of the character; false when it does not exist.
  bool (*getNumber)(CharacterInfoTarget target, int32_t field, int32_t& value) = nullptr;
  void (*setNumber)(CharacterInfoTarget target, int32_t field, int32_t value) = nullptr;
  bool (*getGraphic)(CharacterInfoTarget target, std::string& name) = nullptr;
  void (*setGraphic)(CharacterInfoTarget target, const std::string& name) = nullptr;
};

void InstallCharacterInfoLinks(const CharacterInfoLinks& links);
