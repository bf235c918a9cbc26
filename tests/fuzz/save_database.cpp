// The variable database's save section, against the game's own variable
// database (the smallest game's) as a load from a save file meets it.
#include "data/Game_Database.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  static const bool loaded = (LoadDatabases(false), true);
  (void)loaded;
  fuzz::SaveSectionInput input = fuzz::SplitSaveSection(data, size);
  SaveStream stream;
  stream.StartReading(std::move(input.section), 0, input.version);
  Game_Database database;
  database.kind = DB_KIND_VARIABLE;
  database.LoadState(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
