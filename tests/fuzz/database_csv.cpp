// A comma-separated text imported into a database type of numbers and
// texts, counted first and then stored, as the database command does.
#include <string_view>

#include "data/Game_Database.h"
#include "tests/data/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t IMPORT_LINE_LIMIT = 50;

void Read(const uint8_t* data, size_t size) {
  Game_Database database;
  database.kind = DB_KIND_USER;
  AddType(database, "Rows", {1000, 2000, 1001}, 3);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t lines = database.ImportCsv(text, 0, 1, IMPORT_LINE_LIMIT, false);
  database.ImportCsv(text, 0, 1, lines, true);
  database.BuildCsvText(0, 0, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
