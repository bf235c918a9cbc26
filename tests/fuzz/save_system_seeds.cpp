// The game-system record's section as the record writes it, labelled with
// the current and older save-format versions.
#include "core/Game_System.h"
#include "data/Game_SystemSave.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_System system;
  system.playTimeSeconds = 1234;
  system.currentBgmNumber = 3;
  SaveStream stream;
  stream.StartMeasuring();
  SaveSystemState(system, stream);
  stream.StartWriting(stream.Position());
  SaveSystemState(system, stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  for (const int16_t version : {SAVE_FORMAT_VERSION, int16_t{120}, int16_t{100}, int16_t{60}}) {
    seeds.Add("system" + std::to_string(version), SaveSection(version, section));
  }
}
