// Database files in every header form and each version, types in the marker
// and the count form, with numbers, texts and item settings.
#include "tests/data/DataTestSupport.h"
#include "tests/data/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/DatabaseWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Database database;
  AddType(database, "Heroes", {1000, 2000, 1001}, 2);
  AddType(database, "Names", {2000}, 1);
  database.types[1].recordMarker = -2;
  database.types[1].dataNameSource = 30001;
  database.types[0].data[1].texts = {JAPANESE_TEXT};
  database.types[0].data[1].numbers = {-7, 12};
  database.typeDefs[0].itemStringLists[0] = {"a", "b"};
  database.typeDefs[0].itemValueLists[0] = {1, 2};
  int n = 0;
  for (const FileForm& form : AllFileForms()) {
    for (const uint8_t version : {uint8_t{0xC0}, uint8_t{0xC1}, fixture::DATABASE_VERSION_NEWEST}) {
      const fixture::DatabaseFiles files = fixture::WriteDatabaseFiles(database, form.options, version);
      seeds.Add("database" + std::to_string(n++), JoinParts(files.values, files.definitions));
    }
  }
}
