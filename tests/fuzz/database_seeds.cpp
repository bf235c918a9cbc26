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
  // The System DB's start positions (type 7, data 0: map, X, Y) whose double
  // passes 32 bits.
  constexpr int32_t START_POSITION_TYPE = 7;
  for (const int32_t far : {INT32_MAX, 1 << 30, -(1 << 30) - 1}) {
    Game_Database system;
    system.kind = DB_KIND_SYSTEM;
    system.SetTypeCount(START_POSITION_TYPE + 1);
    for (int32_t item = 0; item < 3; ++item) {
      fixture::MakeDatabaseCell(system, START_POSITION_TYPE, 0, item, DB_ITEM_KIND_NUMBER);
    }
    system.SetNumber(START_POSITION_TYPE, 0, 1, far);
    system.SetNumber(START_POSITION_TYPE, 0, 2, far);
    const fixture::DatabaseFiles files = fixture::WriteDatabaseFiles(system, fixture::DataFileOptions());
    seeds.Add("start_position_" + std::to_string(far), JoinParts(files.values, files.definitions));
  }
}
