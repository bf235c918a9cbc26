// Truncated and corrupted files of every format: each gives its loader's
// failure (result and message), never a crash, a read past the buffer or a
// huge allocation. Run under AddressSanitizer.
#include <gtest/gtest.h>

#include <functional>

#include "DataTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_MapData.h"
#include "data/Game_TileSet.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/TileSetWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a loader said about a file: its result and the messages it showed.
struct Outcome {
  bool loaded = false;
  std::vector<std::string> messages;
  std::vector<ReportedError> errors;
};

struct Format {
  const char* name;
  Bytes valid;
  // The same content plain with zero seeds: corrupted bytes reach the parser
  // without a byte-sum check ending the process.
  Bytes plain;
  std::function<bool(Bytes)> load;
  // The message a damaged file gives ("" when it depends on the place of the
  // damage), whether it is an error report rather than a message box, and
  // from which file size on a cut file gives it (shorter ones fail before
  // the body, some silently).
  std::string damagedMessage;
  bool reported = false;
  size_t messageFromSize = 0;
};

Outcome LoadAndWatch(const Format& format, Bytes bytes) {
  SetDataMessageRecording(true);
  SetErrorRecording(true);
  Outcome outcome;
  // Game.dat sets the language and character set: keep the test's own.
  const int32_t language = gMessageLanguage;
  outcome.loaded = format.load(std::move(bytes));
  gMessageLanguage = language;
  gDataCharset = 1;
  outcome.messages = TakeShownDataMessages();
  outcome.errors = TakeRecordedErrors();
  SetDataMessageRecording(false);
  SetErrorRecording(false);
  return outcome;
}

Game_MapData MapWithEvents() {
  Game_MapData map;
  map.header.width = 2;
  map.header.height = 2;
  map.RebuildLayers();
  for (int id : {3, 1}) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = id;
    event.pages = {SamplePage(id)};
  }
  return map;
}

std::vector<Format> Formats() {
  gDataCharset = 1;
  fixture::DataFileOptions scrambled = fixture::DataFileOptions::Scrambled(1, 2, 3);
  Game_CommonEvents commons;
  commons.Resize(2);
  commons[1].commands = SampleCommands();
  Game_BasicData basic;
  basic.texts[BASIC_TEXT_HIDDEN] = "abc";
  // Its report is made in the language the file sets: the test's own.
  basic.options[BASIC_OPTION_LANGUAGE] = static_cast<uint8_t>(gMessageLanguage);
  std::vector<Game_TileSet> sets(2);
  return {
      {"map", fixture::WriteMapFile(MapWithEvents(), scrambled), fixture::WriteMapFile(MapWithEvents(), {}),
       [](Bytes bytes) { return Game_MapData().LoadFromBytes(bytes, "Map.mps", "Data/Map.mps"); },
       std::string(MessageCatalogue::Translate(u"マップ移動エラー")) + "|" +
           FormatDataMessage(u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。",
                             {"Map.mps"})},
      {"common events", fixture::WriteCommonEventFile(commons, scrambled), fixture::WriteCommonEventFile(commons, {}),
       [](Bytes bytes) {
         DataFileReader reader(bytes);
         Game_CommonEvents list;
         return ParseCommonEvents(reader, list, "Data/BasicData/CommonEvent.dat");
       },
       ""},
      {"game data", fixture::WriteBasicDataFile(basic, scrambled), fixture::WriteBasicDataFile(basic, {}),
       [](Bytes bytes) {
         DataFileReader reader(bytes);
         Game_BasicData data;
         return data.Parse(reader, false);
       },
       MessageCatalogue::Translate(u"基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません"),
       true},
      {"tile sets", fixture::WriteTileSetFile(sets, scrambled), fixture::WriteTileSetFile(sets, {}),
       [](Bytes bytes) {
         DataFileReader reader(bytes);
         Game_TileSetList list;
         return ParseTileSets(reader, list, "Data/BasicData/TileSetData.dat");
       },
       std::string(MessageCatalogue::Translate(u"ファイル読み込みエラー")) + "|" +
           FormatDataMessage(u"タイルセットデータの読み込みに失敗しました", {}),
       false, DATA_HEADER_SIZE + 1},
  };
}

bool Says(const Outcome& outcome, const Format& format) {
  if (format.reported) return outcome.errors.size() == 1 && outcome.errors[0].message == format.damagedMessage;
  if (format.damagedMessage.empty()) return outcome.errors.empty();
  return !outcome.messages.empty() && outcome.messages.back() == format.damagedMessage;
}

TEST(DamagedFiles, ValidFilesLoad) {
  for (const Format& format : Formats()) {
    const Outcome outcome = LoadAndWatch(format, format.valid);
    EXPECT_TRUE(outcome.loaded) << format.name;
    EXPECT_TRUE(outcome.messages.empty()) << format.name;
  }
}

// Every prefix of every file: the loader fails with its damaged-file reaction.
TEST(DamagedFiles, EveryTruncationFails) {
  for (const Format& format : Formats()) {
    for (size_t size = 0; size < format.valid.size(); ++size) {
      const Outcome outcome =
          LoadAndWatch(format, Bytes(format.valid.begin(), format.valid.begin() + static_cast<long>(size)));
      ASSERT_FALSE(outcome.loaded) << format.name << " cut to " << size;
      if (!format.damagedMessage.empty() && size >= format.messageFromSize) {
        EXPECT_TRUE(Says(outcome, format)) << format.name << " cut to " << size;
      }
    }
  }
}

// A count or length field set to a huge or negative value, at every aligned
// offset of the body of a plain file (no byte-sum check to stop the run).
TEST(DamagedFiles, HugeAndNegativeFieldsFailWithoutAllocating) {
  for (const Format& format : Formats()) {
    const Bytes& plain = format.plain;
    ASSERT_TRUE(LoadAndWatch(format, plain).loaded) << format.name;
    for (size_t at = DATA_HEADER_SIZE; at + 4 <= plain.size(); ++at) {
      for (const uint32_t value : {0x7FFFFFF0u, 0x80000000u, 0xFFFFFFFFu}) {
        Bytes corrupted = plain;
        for (int i = 0; i < 4; ++i) corrupted[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        LoadAndWatch(format, corrupted);  // whatever the result, no crash and no huge allocation
      }
    }
  }
}

}  // namespace
