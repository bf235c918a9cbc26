// Variable-database sections as the database writes them.
#include "data/SaveStream.h"
#include "tests/data/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Database database;
  AddType(database, "Vars", {1000, 2000, 1001}, 2);
  AddType(database, "Names", {2000}, 1);
  // The first type's second entry gets a text, so the seed holds texts as well as numbers.
  database.types[0].data[1].texts = {"text"};
  database.types[1].dataNameSource = 30001;
  SaveStream stream;
  // SaveState runs twice: the measuring pass only advances the stream's position, and that
  // position then sizes the buffer the writing pass fills.
  stream.StartMeasuring();
  database.SaveState(stream);
  stream.StartWriting(stream.Position());
  database.SaveState(stream);
  seeds.Add("database", SaveSection(SAVE_FORMAT_VERSION, stream.TakeBuffer()));
  seeds.Add("no_types", SaveSection(SAVE_FORMAT_VERSION, {111, 0, 0, 0, 0}));
}
