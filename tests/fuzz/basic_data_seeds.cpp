// Game.dat in every header form, UTF-8 and Shift-JIS; screen scales, chip
// sizes, the small screen, and screens drawn scaled within the target's
// bound.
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
  // Screen scales past the drawing bound, the other chip sizes (the files
  // above have 16), and the 320 x 240 screen drawn twice as large.
  for (const int scale : {2, 16, 64, 255}) {
    basic.options[BASIC_OPTION_SCREEN_SCALE] = static_cast<uint8_t>(scale);
    seeds.Add("scale_" + std::to_string(scale), fixture::WriteBasicDataFile(basic, fixture::DataFileOptions()));
  }
  basic.options[BASIC_OPTION_SCREEN_SCALE] = 1;
  for (const int chip : {40, 48}) {
    basic.options[BASIC_OPTION_CHIP_SIZE] = static_cast<uint8_t>(chip);
    seeds.Add("chip_" + std::to_string(chip), fixture::WriteBasicDataFile(basic, fixture::DataFileOptions()));
  }
  basic.settings[BASIC_SETTING_SCREEN_WIDTH] = 320;
  basic.settings[BASIC_SETTING_SCREEN_HEIGHT] = 240;
  seeds.Add("screen_320_240", fixture::WriteBasicDataFile(basic, fixture::DataFileOptions()));
  // Drawn above a scale of 1 within the target's bound.
  const struct {
    const char* name;
    int16_t width;
    int16_t height;
    uint8_t scale;
  } scaled[] = {{"screen_640_480_scale_2", 640, 480, 2}, {"screen_400_300_scale_3", 400, 300, 3}};
  for (const auto& screen : scaled) {
    basic.settings[BASIC_SETTING_SCREEN_WIDTH] = screen.width;
    basic.settings[BASIC_SETTING_SCREEN_HEIGHT] = screen.height;
    basic.options[BASIC_OPTION_SCREEN_SCALE] = screen.scale;
    seeds.Add(screen.name, fixture::WriteBasicDataFile(basic, fixture::DataFileOptions()));
  }
}
