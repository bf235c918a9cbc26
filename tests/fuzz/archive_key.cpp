// The archive key file beside the game and the data-source check of a file
// that may be an archive.
#include <string>

#include "core/DataLocation.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("Game.kivo", data, size);
  std::string extension;
  FindGameData(-1, extension);
  DetectDataSource(fuzz::GameFolder() + "Game.kivo");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
