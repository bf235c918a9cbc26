// Variable-store sections with every list filled, as the store writes them.
#include "data/Game_Variables.h"
#include "data/SaveStream.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Variables variables;
  variables.mapSelfVariables = {{{1, 2, 3}, {}}, {{-4}}};
  variables.variableSets = {{1, 2, 3, 4}, {5}};
  variables.stringVariables = {"one", "", "三"};
  // A list of 100 equal numbers sits beside an empty list, so the section holds both a long count
  // and a zero count.
  variables.commonSelfNumbers = {std::vector<int32_t>(100, 7), {}};
  variables.commonSelfStrings = {{"a", "b", "c", "d", "e"}};
  SaveStream stream;
  // The measuring pass finds the section's size, and the writing pass then fills a buffer of
  // exactly that size.
  stream.StartMeasuring();
  variables.SaveState(stream);
  stream.StartWriting(stream.Position());
  variables.SaveState(stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  seeds.Add("variables", SaveSection(SAVE_FORMAT_VERSION, section));
  // The same bytes are labelled with version 100, so the fuzzer also starts from the reader at an
  // older version.
  seeds.Add("variables_old", SaveSection(100, section));
  // An empty section, where the reader meets the end of its input at once.
  seeds.Add("empty", SaveSection(SAVE_FORMAT_VERSION, {}));
}
