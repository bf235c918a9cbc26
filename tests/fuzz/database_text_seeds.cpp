// Database text files as the export writes them (quotes, commas, line breaks
// and code sequences in texts) and as hand edits leave them (bare fields,
// no byte-order mark, the data's code page, missing and extra fields).
#include "tests/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Database database;
  AddType(database, "Heroes", {1000, 2000, 1001, 2001}, 3);
  database.SetNumber(0, 0, 0, -2147483647 - 1);
  database.SetString(0, 0, 1, "say \"hi\", twice\r\nand again");
  database.SetString(0, 1, 1, std::string("code \x01\x05\x03\x2C\x22\x0E here"));
  database.SetString(0, 2, 3, "\xE6\x97\xA5\xE6\x9C\xAC");
  seeds.Add("exported", Bytes(database.BuildCsvText(0, 0, 3)));
  seeds.Add("bare", Bytes("HP,Name\n1,one,extra,\"x\"\n2\n,,\n7,8"));
  seeds.Add("code_page", Bytes("h\r\n1,\"\x93\xFA\x96\x7B\",\r\n"));
  seeds.Add("header_only", Bytes("\"HP\",\"Name\","));
}
