#pragma once
// The game-wide settings of Game.dat: option bytes, texts and 16-bit settings.
// Lists have default lengths and only grow: a file with fewer entries leaves
// the rest as they were. The title defaults to the catalogue's "新規ゲーム名"
// from the first load on.
#include <cstdint>
#include <string>
#include <vector>

class DataFileReader;

// Option bytes.
constexpr int BASIC_OPTION_CHIP_SIZE = 0;
constexpr int BASIC_OPTION_EIGHT_DIRECTION_CHARACTERS = 1;
constexpr int BASIC_OPTION_EIGHT_DIRECTION_MOVES = 2;
constexpr int BASIC_OPTION_USE_MIDI = 3;
constexpr int BASIC_OPTION_FRAME_RATE = 4;
constexpr int BASIC_OPTION_MIDI_DEVICE = 6;
constexpr int BASIC_OPTION_ANIMATION_PATTERNS = 7;
constexpr int BASIC_OPTION_WHOLE_TILE_STEPS = 8;
constexpr int BASIC_OPTION_FONT_RENDERING = 14;
constexpr int BASIC_OPTION_CHARSET = 17;
constexpr int BASIC_OPTION_SMOOTH_SCALING = 18;
constexpr int BASIC_OPTION_RUN_IN_BACKGROUND = 19;
constexpr int BASIC_OPTION_LANGUAGE = 20;
constexpr int BASIC_OPTION_CUSTOM_SCREEN_SIZE = 21;
constexpr int BASIC_OPTION_ALLOW_WINDOW_SIZE_KEY = 22;
constexpr int BASIC_OPTION_ALLOW_SPEED_KEY = 23;
constexpr int BASIC_OPTION_ALLOW_INFO_KEY = 24;
constexpr int BASIC_OPTION_ALLOW_FULL_SCREEN_KEY = 25;
constexpr int BASIC_OPTION_ALLOW_RESET_KEY = 26;
constexpr int BASIC_OPTION_ALLOW_SCREENSHOT = 27;
constexpr int BASIC_OPTION_SCREEN_SCALE = 32;
constexpr int BASIC_OPTION_LOADING_FADE = 33;
constexpr int BASIC_OPTION_COUNT = 35;

// Texts.
constexpr int BASIC_TEXT_TITLE = 0;
constexpr int BASIC_TEXT_HIDDEN = 2;
constexpr int BASIC_TEXT_HERO_GRAPHIC = 7;
constexpr int BASIC_TEXT_TITLE_PLUS = 8;
constexpr int BASIC_TEXT_LOADING_BACK_IMAGE = 9;
constexpr int BASIC_TEXT_LOADING_GAUGE_IMAGE = 10;
constexpr int BASIC_TEXT_CAPTION_TEMPLATE = 11;
constexpr int BASIC_TEXT_TEST_CAPTION_TEMPLATE = 12;
constexpr int BASIC_TEXT_COUNT = 13;

// 16-bit settings. Entries 1 to 14 are the speeds of the speed levels 0 to 6,
// odd entries for the player and followers, even ones for events.
constexpr int BASIC_SETTING_FIRST_SPEED = 1;
constexpr int BASIC_SETTING_LAST_SPEED = 14;
constexpr int BASIC_SETTING_DATA_VERSION = 15;
constexpr int BASIC_SETTING_SCREEN_WIDTH = 16;
constexpr int BASIC_SETTING_SCREEN_HEIGHT = 17;
constexpr int BASIC_SETTING_EDITOR_VERSION = 18;
constexpr int BASIC_SETTING_GAUGE_X = 19;
constexpr int BASIC_SETTING_GAUGE_Y = 20;
constexpr int BASIC_SETTING_COUNT = 22;

class Game_BasicData {
 public:
  Game_BasicData();

  // Entries by index; an index past the list reads 0 (or an empty text).
  uint8_t Option(int index) const;
  int8_t OptionSigned(int index) const { return static_cast<int8_t>(Option(index)); }
  int16_t Setting(int index) const;
  const std::string& Text(int index) const;

  // -1 before the first load, then 1 when Game.dat's text is UTF-8, else 0.
  int32_t IsUtf8() const { return textIsUtf8; }

  // Fields read by the runtime core, by name.
  int ChipSize() const { return Option(BASIC_OPTION_CHIP_SIZE); }
  int UseMidi() const { return Option(BASIC_OPTION_USE_MIDI); }
  int FrameRate() const { return Option(BASIC_OPTION_FRAME_RATE); }
  int MidiDevice() const { return Option(BASIC_OPTION_MIDI_DEVICE); }
  int SmoothScaling() const { return Option(BASIC_OPTION_SMOOTH_SCALING); }
  int RunInBackground() const { return Option(BASIC_OPTION_RUN_IN_BACKGROUND); }
  int CustomScreenSize() const { return Option(BASIC_OPTION_CUSTOM_SCREEN_SIZE); }
  int ScreenScale() const { return Option(BASIC_OPTION_SCREEN_SCALE); }
  int LoadingFade() const { return Option(BASIC_OPTION_LOADING_FADE); }
  int DataVersion() const { return Setting(BASIC_SETTING_DATA_VERSION); }
  int ScreenWidth() const { return Setting(BASIC_SETTING_SCREEN_WIDTH); }
  int ScreenHeight() const { return Setting(BASIC_SETTING_SCREEN_HEIGHT); }
  const std::string& Title() const { return Text(BASIC_TEXT_TITLE); }

  std::vector<uint8_t> options;
  std::vector<std::string> texts;
  std::vector<int16_t> settings;
  int32_t textIsUtf8 = -1;

  // Parses Game.dat held by reader into this record. With report set, a newer
  // editor version shows a warning. False when the file is damaged or its
  // closing byte is wrong, after an error report.
  bool Parse(DataFileReader& reader, bool report);

 private:
  bool ParseBody(DataFileReader& reader, bool report);
  bool BuildHiddenText(DataFileReader& reader, int32_t length, int32_t table1, int32_t table2);
  void ApplyCorrections();
};

extern Game_BasicData gBasicData;

// Reads Game.dat at path into gBasicData and sets the data's character set
// and message language from it. With report set, a missing file shows a
// message box. False when the file is missing or damaged.
bool LoadBasicData(const std::string& path, bool report);
