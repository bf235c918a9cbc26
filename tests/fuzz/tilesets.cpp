// TileSetData.dat.
#include <vector>

#include "data/DataFileReader.h"
#include "data/Game_TileSet.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Each input is parsed as a tile-set file named TileSetData.dat; the parsed list is thrown away,
// so only parsing is exercised.
void Read(const uint8_t* data, size_t size) {
  DataFileReader reader(std::vector<uint8_t>(data, data + size));
  Game_TileSetList list;
  ParseTileSets(reader, list, "TileSetData.dat");
}

}  // namespace

// Each input goes to Read through fuzz::RunReader, and the entry point returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
