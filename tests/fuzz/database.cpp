// A database's ".dat" and ".project" files, loaded as start-up loads them.
// Input: the two files joined (fuzz::SplitInput).
#include "data/Game_Database.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  const fuzz::InputParts parts = fuzz::SplitInput(data, size);
  fuzz::WriteGameFile("Data/BasicData/Fuzzed.dat", parts.first.data(), parts.first.size());
  fuzz::WriteGameFile("Data/BasicData/Fuzzed.project", parts.second.data(), parts.second.size());
  Game_Database database;
  database.kind = DB_KIND_USER;
  database.Load("BasicData/Fuzzed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
