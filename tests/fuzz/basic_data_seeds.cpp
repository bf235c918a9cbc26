// Game.dat in every header form, UTF-8 and Shift-JIS.
#include "data/Game_BasicData.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/BasicDataWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_BasicData basic;
  basic.options[BASIC_OPTION_CHIP_SIZE] = 16;
  basic.options[BASIC_OPTION_FRAME_RATE] = 30;
  basic.options[BASIC_OPTION_CUSTOM_SCREEN_SIZE] = 1;
  basic.texts[BASIC_TEXT_TITLE] = "Title " + JAPANESE_TEXT;
  basic.texts[BASIC_TEXT_HIDDEN] = "hidden";
  basic.settings[BASIC_SETTING_DATA_VERSION] = 281;
  basic.settings[BASIC_SETTING_SCREEN_WIDTH] = 800;
  basic.settings[BASIC_SETTING_SCREEN_HEIGHT] = 600;
  int n = 0;
  for (const FileForm& form : AllFileForms()) {
    basic.textIsUtf8 = form.options.utf8 ? 1 : 0;
    seeds.Add("basic" + std::to_string(n++), fixture::WriteBasicDataFile(basic, form.options));
  }
  seeds.Add("closing_c2", fixture::WriteBasicDataFile(basic, fixture::DataFileOptions(), 0xC2));
  // The largest chip size, the one map sides are bounded by.
  basic.options[BASIC_OPTION_CHIP_SIZE] = 48;
  seeds.Add("chip_48", fixture::WriteBasicDataFile(basic, fixture::DataFileOptions()));
}
