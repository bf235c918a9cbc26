// Map files in every header form, with and without their layers.
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/MapWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const Game_MapData map = SampleMap();
  int n = 0;
  for (const FileForm& form : AllFileForms()) {
    seeds.Add("map" + std::to_string(n++), fixture::WriteMapFile(map, form.options));
  }
  seeds.Add("no_layers", fixture::WriteMapFile(map, fixture::DataFileOptions(), false));
  // The game's largest map, its layers not stored: above the target's bound.
  Game_MapData largest = map;
  largest.header.width = 4096;
  largest.header.height = 4096;
  seeds.Add("no_layers_largest", fixture::WriteMapFile(largest, fixture::DataFileOptions(), false));
}
