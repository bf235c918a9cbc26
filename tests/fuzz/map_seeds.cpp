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
  // Sides whose products with chip sizes and factors passed 32 bits, without
  // layers (width x height).
  const int32_t longSides[][2] = {{1 << 30, 0}, {0, 1 << 30}, {1 << 26, 0}, {0, 1 << 26},
                                  {0, 1 << 28}, {1 << 24, 0}, {1, 1 << 24}};
  for (const auto& size : longSides) {
    Game_MapData side = map;
    side.header.width = size[0];
    side.header.height = size[1];
    seeds.Add("side_" + std::to_string(size[0]) + "_" + std::to_string(size[1]),
              fixture::WriteMapFile(side, fixture::DataFileOptions(), false));
  }
  // Events a half tile up and left, first page, at cells whose double passes
  // 32 bits.
  Game_MapData halfTiles = map;
  for (Game_MapEventData& event : halfTiles.events) {
    event.x = 1 << 30;
    event.y = 1 << 30;
    event.pages.front().route.flags |= 0x40 | 0x80;
  }
  seeds.Add("half_tiles_far", fixture::WriteMapFile(halfTiles, fixture::DataFileOptions()));
}
