#include "data/Game_BasicData.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/MessageCatalogue.h"
#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/text/TextConvert.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"

namespace {

constexpr uint8_t BASIC_CLOSING_C2 = 0xC2;
constexpr uint8_t BASIC_CLOSING_C3 = 0xC3;
constexpr int BASIC_MIN_WIDTH = 100;
constexpr int BASIC_MAX_WIDTH = 1920;
constexpr int BASIC_MIN_HEIGHT = 100;
constexpr int BASIC_MAX_HEIGHT = 1440;
// The largest drawing size the scale may ask for: an 8K screen. One byte of
// Game.dat could otherwise ask for a frame of gigabytes.
constexpr int BASIC_MAX_DRAWING_WIDTH = 7680;
constexpr int BASIC_MAX_DRAWING_HEIGHT = 4320;

const uint8_t DEFAULT_OPTIONS[BASIC_OPTION_COUNT] = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                                                     0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
// Entries 1 to 14: 2 to the power of the speed level, each value twice.
const int16_t DEFAULT_SETTINGS[BASIC_SETTING_COUNT] = {0,  1,  1,  2,  2,     4,   4,   8,   8, 16, 16,
                                                       32, 32, 64, 64, 10000, 640, 480, 310, 0, 0,  0};

std::string VersionText(int hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return text;
}

template <typename T>
void GrowTo(std::vector<T>& list, int32_t count) {
  if (static_cast<size_t>(count) > list.size()) list.resize(static_cast<size_t>(count));
}

}  // namespace

Game_BasicData gBasicData;

Game_BasicData::Game_BasicData()
    : options(DEFAULT_OPTIONS, DEFAULT_OPTIONS + BASIC_OPTION_COUNT),
      texts(BASIC_TEXT_COUNT),
      settings(DEFAULT_SETTINGS, DEFAULT_SETTINGS + BASIC_SETTING_COUNT) {}

uint8_t Game_BasicData::Option(int index) const {
  return index >= 0 && static_cast<size_t>(index) < options.size() ? options[static_cast<size_t>(index)] : 0;
}

int16_t Game_BasicData::Setting(int index) const {
  return index >= 0 && static_cast<size_t>(index) < settings.size() ? settings[static_cast<size_t>(index)] : 0;
}

const std::string& Game_BasicData::Text(int index) const {
  static const std::string empty;
  return index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : empty;
}

bool Game_BasicData::Parse(DataFileReader& reader, bool report) {
  if (!ParseBody(reader, report)) {
    ReportErrorAt(MessageCatalogue::Translate(
                      u"基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません"),
                  "", "");
    return false;
  }
  ApplyCorrections();
  return true;
}

bool Game_BasicData::ParseBody(DataFileReader& reader, bool report) {
  if (!reader.OpenGameDataHeader()) return false;
  textIsUtf8 = reader.textIsUtf8 ? 1 : 0;
  // The default title, for a file that stores no texts. Set here rather than
  // when gBasicData is built, before the catalogue may be asked.
  if (texts[BASIC_TEXT_TITLE].empty()) texts[BASIC_TEXT_TITLE] = MessageCatalogue::Translate(u"新規ゲーム名");

  const int32_t optionCount = reader.ReadCount(1);
  GrowTo(options, optionCount);
  reader.ReadBytes(options.data(), optionCount);
  if (reader.IsDamaged()) return false;

  const int8_t charset = OptionSigned(BASIC_OPTION_CHARSET);
  const int8_t language = OptionSigned(BASIC_OPTION_LANGUAGE);
  if (charset < 1) {
    gDataCharset = 1;
    gMessageLanguage = language;
  } else {
    gDataCharset = charset;
    gMessageLanguage = charset == 1 ? language : 1;
  }

  const int32_t textCount = reader.ReadCount(4);
  GrowTo(texts, textCount);
  for (int32_t i = 0; i < textCount && !reader.IsDamaged(); ++i) texts[static_cast<size_t>(i)] = reader.ReadString();

  const int32_t closingOffset = reader.ReadInt32();
  const int32_t hiddenLength = reader.ReadInt32();
  const int32_t settingCount = reader.ReadCount(2);
  GrowTo(settings, settingCount);
  for (int32_t i = 0; i < settingCount; ++i) settings[static_cast<size_t>(i)] = reader.ReadInt16();
  if (reader.IsDamaged()) return false;

  if (report && Setting(BASIC_SETTING_EDITOR_VERSION) > DATA_VERSION_RUNTIME) {
    ShowDataLoadMessage(
        u"エラー",
        u"編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n古いため、クラッシュする可能性があります。\r\nその場合は新しいGame.exeを使用してください。\r\n\r\nゲームデータのバージョン:%s\r\nGame.exeのバージョン:%s",
        {VersionText(Setting(BASIC_SETTING_EDITOR_VERSION)), VersionText(DATA_VERSION_RUNTIME)},
        DataMessageButtons::DATA_MESSAGE_OK);
  }

  const int32_t table1 = reader.ReadInt32();
  const int32_t table2 = reader.ReadInt32();
  if (reader.IsDamaged() || !BuildHiddenText(reader, hiddenLength, table1, table2)) return false;

  const uint8_t closing = reader.ByteAt(closingOffset);
  return closingOffset >= 0 && closingOffset < reader.Size() &&
         (closing == BASIC_CLOSING_C2 || closing == BASIC_CLOSING_C3);
}

// Text 2 is spelled out by two tables of offsets into the file: character i is
// the byte at table1[i] + table2[i]. It is kept in memory only.
bool Game_BasicData::BuildHiddenText(DataFileReader& reader, int32_t length, int32_t table1, int32_t table2) {
  if (length < 0 || length > reader.Size() / 2) return false;
  std::vector<int16_t> first(static_cast<size_t>(length));
  std::vector<int16_t> second(static_cast<size_t>(length));
  if (!reader.Seek(table1)) return false;
  for (int16_t& entry : first) entry = reader.ReadInt16();
  if (!reader.Seek(table2)) return false;
  for (int16_t& entry : second) entry = reader.ReadInt16();
  if (reader.IsDamaged()) return false;
  std::string hidden(static_cast<size_t>(length), '\0');
  for (size_t i = 0; i < hidden.size(); ++i) {
    const int32_t offset = static_cast<uint16_t>(first[i] + second[i]);
    if (offset >= reader.Size()) return false;
    hidden[i] = static_cast<char>(reader.ByteAt(offset));
  }
  GrowTo(texts, BASIC_TEXT_HIDDEN + 1);
  texts[BASIC_TEXT_HIDDEN] = std::move(hidden);
  return true;
}

void Game_BasicData::ApplyCorrections() {
  for (int i = BASIC_SETTING_FIRST_SPEED; i <= BASIC_SETTING_LAST_SPEED; ++i) {
    settings[static_cast<size_t>(i)] = std::max<int16_t>(settings[static_cast<size_t>(i)], 1);
  }
  int width = Setting(BASIC_SETTING_SCREEN_WIDTH);
  int height = Setting(BASIC_SETTING_SCREEN_HEIGHT);
  if (CustomScreenSize() == 0) {
    width = ChipSize() * 20;
    height = ChipSize() * 15;
  }
  // The limits hold for the size made from the chip size too, so that a
  // damaged chip byte cannot make an empty or negative screen; sizes from the
  // four chip sizes lie within them.
  settings[BASIC_SETTING_SCREEN_WIDTH] = static_cast<int16_t>(std::clamp(width, BASIC_MIN_WIDTH, BASIC_MAX_WIDTH));
  settings[BASIC_SETTING_SCREEN_HEIGHT] = static_cast<int16_t>(std::clamp(height, BASIC_MIN_HEIGHT, BASIC_MAX_HEIGHT));
  // The scale is held after the size it multiplies, to at least 1 and to the
  // largest whole factor at which the drawing still fits an 8K screen.
  const int largestScale =
      std::max(1, std::min(BASIC_MAX_DRAWING_WIDTH / ScreenWidth(), BASIC_MAX_DRAWING_HEIGHT / ScreenHeight()));
  options[BASIC_OPTION_SCREEN_SCALE] = static_cast<uint8_t>(std::clamp(ScreenScale(), 1, largestScale));
  // Data made before UTF-8 that still carries the editor's placeholder version.
  if (textIsUtf8 == 0 && DataVersion() >= DATA_VERSION_PLACEHOLDER) {
    settings[BASIC_SETTING_DATA_VERSION] = DATA_VERSION_2_29;
  }
}

bool LoadBasicData(const std::string& path, bool report) {
  DataFileReader reader;
  if (!reader.LoadFile(path)) {
    if (report) {
      ShowDataLoadMessage(
          u"読み込みエラー",
          u"基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。\r\n\r\n・ファイルが存在しない。\r\n・暗号化ファイルとGame.exeのバージョンが異なる。",
          {path}, DataMessageButtons::DATA_MESSAGE_OK_CANCEL);
    }
    return false;
  }
  return gBasicData.Parse(reader, report);
}
