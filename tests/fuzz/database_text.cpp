// A database text file, imported into a type of numbers and texts as the
// database command imports it (counted, the type grown, stored), then written
// out again. Input: the file's bytes.
#include <algorithm>
#include <string>

#include "data/Game_Database.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t ROWS = 1000;

void Read(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Game_Database database;
  database.kind = DB_KIND_USER;
  database.SetTypeCount(1);
  database.ApplyItemLayout(0, {DB_ITEM_KIND_NUMBER, DB_ITEM_KIND_STRING, DB_ITEM_KIND_NUMBER, DB_ITEM_KIND_STRING}, 4,
                           {});
  const int32_t rows = database.ImportCsv(text, 0, 1, ROWS, false);
  database.SetDataCount(0, 1 + std::clamp(rows, 0, ROWS));
  database.ImportCsv(text, 0, 1, ROWS, true);
  database.BuildCsvText(0, 0, database.GetDataCount(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
