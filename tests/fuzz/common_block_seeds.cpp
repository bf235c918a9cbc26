// ".common" blocks in UTF-8 and Shift-JIS, whole and cut after each section.
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/CommonEventWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const std::vector<Game_CommonEvent> block = {SampleCommonEvent(0), SampleCommonEvent(1)};
  for (const bool utf8 : {true, false}) {
    fixture::DataFileOptions options;
    options.utf8 = utf8;
    for (int lastSection = 1; lastSection <= 5; ++lastSection) {
      seeds.Add(std::string(utf8 ? "utf8_" : "sjis_") + std::to_string(lastSection),
                fixture::WriteCommonEventBlock(block, options, lastSection));
    }
  }
}
