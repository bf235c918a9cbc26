// Database files in every header form and each version, types in the marker
// and the count form, with numbers, texts and item settings; the small
// game's System DB with values at far ends.
#include <climits>

#include "tests/data/DataTestSupport.h"
#include "tests/data/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int32_t SKIN_TYPE = 10;

}  // namespace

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
  // The small game's System DB, and with one value the running game reads
  // at a far end: the start position (type 7), a map's looping (type 0 item
  // 3), the choice cursor's frames (type 10 data 2 item 1, no cursor image).
  const struct {
    const char* name;
    int32_t type;
    int32_t data;
    int32_t item;
    int32_t value;
  } systemValues[] = {{"system", 7, 0, 0, 0},
                      {"start_x_largest", 7, 0, 1, INT32_MAX},
                      {"start_x_2_30", 7, 0, 1, 1 << 30},
                      {"start_y_below_minus_2_30", 7, 0, 2, -(1 << 30) - 1},
                      {"start_map_looping_across", 0, 0, 3, 1},
                      {"start_map_looping_both_ways", 0, 0, 3, 3},
                      {"choice_cursor_frames_far", SKIN_TYPE, 2, 1, 429496730}};
  for (const auto& value : systemValues) {
    Game_Database system = fixture::SmallGameSystemDatabase();
    // The window graphics' first item names the image.
    if (value.type == SKIN_TYPE) fixture::MakeDatabaseCell(system, SKIN_TYPE, value.data, 0, DB_ITEM_KIND_STRING);
    fixture::MakeDatabaseCell(system, value.type, value.data, value.item, DB_ITEM_KIND_NUMBER);
    system.SetNumber(value.type, value.data, value.item, value.value);
    const fixture::DatabaseFiles files =
        fixture::WriteDatabaseFiles(system, fixture::DataFileOptions(), fixture::DATABASE_VERSION_NEWEST);
    seeds.Add(value.name, JoinParts(files.values, files.definitions));
  }
}
