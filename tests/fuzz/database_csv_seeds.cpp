// Texts as the database writes them (quotes doubled, line breaks inside
// texts), and hand-made ones with short, long and unquoted lines.
#include "tests/data/databases/DatabaseTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Database database;
  AddType(database, "Rows", {1000, 2000, 1001}, 3);
  database.types[0].data[1].numbers = {5, -6};
  database.types[0].data[1].texts = {"say \"hi\",\r\nthen go"};
  seeds.Add("written.csv", Bytes(database.BuildCsvText(0, 0, 3)));
  seeds.Add("hand.csv", Bytes("a,b,c,\r\n1,\"x\",2,\r\n3,,\r\n\"unclosed,4\r\n9,9,9,9,9,\n"));
  seeds.Add("empty.csv", Bytes(""));
  // A code sequence holding a comma and a quote, and a file in the data's code page.
  seeds.Add("codes.csv", Bytes(std::string("h\n1,\"a\x01\x05\x03\x2C\x22\x0E b\",\x01") + "\x80,\n"));
  seeds.Add("code_page.csv", Bytes("h\r\n1,\"\x93\xFA\x96\x7B\",\r\n"));
}
