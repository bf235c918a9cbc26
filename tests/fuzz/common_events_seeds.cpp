// CommonEvent.dat in every header form, whole and cut after each section.
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/CommonEventWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_CommonEvents list;
  list.Resize(2);
  // Both seeds below use these two sample events, numbered 0 and 1.
  for (int i = 0; i < 2; ++i) list[static_cast<size_t>(i)] = SampleCommonEvent(i);
  int n = 0;
  // Each header form becomes its own whole file, named by a running count.
  for (const FileForm& form : AllFileForms()) {
    seeds.Add("common" + std::to_string(n++), fixture::WriteCommonEventFile(list, form.options));
  }
  // The cut files use only the default options, each ending after section 1 to 4.
  for (int lastSection = 1; lastSection < 5; ++lastSection) {
    seeds.Add("sections" + std::to_string(lastSection),
              fixture::WriteCommonEventFile(list, fixture::DataFileOptions(), lastSection));
  }
}
