// Tile-set files in every header form and each of the four formats.
#include "data/Game_TileSet.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/TileSetWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  // Set 0 has a name with Japanese text and every image slot filled. Set 1 has 40 tags and 40 chip
  // flags of 0x1234, so every seed carries both kinds of content.
  std::vector<Game_TileSet> sets(2);
  sets[0].name = "Outside " + JAPANESE_TEXT;
  for (int i = 0; i < TILE_SET_IMAGE_COUNT; ++i) {
    sets[0].imageFileNames[static_cast<size_t>(i)] = "MapChip/" + std::to_string(i) + ".png";
  }
  sets[1].tags.assign(40, 3);
  sets[1].chipFlags.assign(40, 0x1234);
  int n = 0;
  // One seed for each file form, numbered in the order AllFileForms gives them.
  for (const FileForm& form : AllFileForms()) {
    seeds.Add("tilesets" + std::to_string(n++), fixture::WriteTileSetFile(sets, form.options));
  }
  // Formats 1 to 3 each get a one-set file written with default options, with 8, 16 or 32 image
  // names by format.
  for (int format = 1; format <= 3; ++format) {
    std::vector<Game_TileSet> older(1);
    older[0].name = "Old";
    older[0].imageFileNames.resize(format == 1 ? 8 : format == 2 ? 16 : 32);
    older[0].tags.assign(16, 1);
    older[0].chipFlags.assign(16, 0x0F);
    seeds.Add("format" + std::to_string(format), fixture::WriteTileSetFile(older, fixture::DataFileOptions(), format));
  }
}
