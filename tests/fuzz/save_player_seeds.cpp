// Player sections as the player writes them, with a gathered party and a
// pixel trail, labelled with the current and an older save-format version.
#include "data/SaveStream.h"
#include "map/Game_Player.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Player player{CharacterDefaultsOnly{}};
  player.GatherParty();
  player.RecordPixelMove(3, -2);
  SaveStream stream;
  stream.StartMeasuring();
  player.SaveState(stream);
  stream.StartWriting(stream.Position());
  player.SaveState(stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  for (const int16_t version : {SAVE_FORMAT_VERSION, int16_t{137}, int16_t{100}}) {
    seeds.Add("player" + std::to_string(version), SaveSection(version, section));
  }
}
