// Map sections as the map writes them, with a small map's layers, labelled
// with the current and older save-format versions.
#include "core/Game_System.h"
#include "data/SaveStream.h"
#include "map/Game_Map.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Map map;
  map.mapId = 3;
  map.mapData = SampleMap();
  SaveStream stream;
  stream.StartMeasuring();
  map.SaveState(stream, Game_System());
  stream.StartWriting(stream.Position());
  map.SaveState(stream, Game_System());
  const std::vector<uint8_t> section = stream.TakeBuffer();
  for (const int16_t version :
       {SAVE_FORMAT_VERSION, int16_t{120}, int16_t{100}, int16_t{31}, int16_t{15}, int16_t{1}}) {
    seeds.Add("map" + std::to_string(version), SaveSection(version, section));
  }
}
