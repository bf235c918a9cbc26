// Every format written by the fixture writers and read back by the readers,
// in every header form and with UTF-8 and Shift-JIS text.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/DataFileReader.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_MapData.h"
#include "data/Game_TileSet.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/TempFolder.h"
#include "tools/fixture/TileSetWriter.h"

namespace {

// Each test runs once for every FileForm from AllFileForms, and that form's writer options decide
// the header form and whether text is written as UTF-8 or Shift-JIS.
class RoundTrip : public testing::TestWithParam<FileForm> {
 protected:
  // Sets the data charset to 1 before every test, so text in a form that is not UTF-8 is read back
  // in the same code page whichever test ran before.
  void SetUp() override { gDataCharset = 1; }
  const fixture::DataFileOptions& Options() const { return GetParam().options; }
};

TEST_P(RoundTrip, MapFile) {
  const Game_MapData written = SampleMap();
  Game_MapData read;
  // The whole map, events and layers, must compare equal to what was written.
  ASSERT_TRUE(read.LoadFromBytes(fixture::WriteMapFile(written, Options()), "Map.mps", "Data/Map.mps"));
  EXPECT_EQ(read, written);
}

TEST_P(RoundTrip, MapFileWithoutLayers) {
  const Game_MapData written = SampleMap();
  Game_MapData read;
  // The trailing false writes the file without layer data. The reader must still give back the
  // events, and layers of full size filled with MAP_TILE_EMPTY.
  ASSERT_TRUE(read.LoadFromBytes(fixture::WriteMapFile(written, Options(), false), "Map.mps", "Data/Map.mps"));
  EXPECT_EQ(read.events, written.events);
  // The size is asserted first because the loop below would pass on layers left empty.
  ASSERT_EQ(read.layers[2].size(), 6u);
  for (const auto& layer : read.layers) {
    for (const int32_t tile : layer) EXPECT_EQ(tile, MAP_TILE_EMPTY);
  }
}

TEST_P(RoundTrip, CommonEventFile) {
  Game_CommonEvents written;
  written.Resize(3);
  for (int i = 0; i < 3; ++i) written[static_cast<size_t>(i)] = SampleCommonEvent(i);
  DataFileReader reader(fixture::WriteCommonEventFile(written, Options()));
  Game_CommonEvents read;
  ASSERT_TRUE(ParseCommonEvents(reader, read, "CommonEvent.dat"));
  EXPECT_EQ(read, written);
}

// Streamed through windows of many sizes, down to one that holds the header
// alone, the file reads as it does whole.
TEST_P(RoundTrip, CommonEventFileStreamed) {
  Game_CommonEvents written;
  // Forty events make a file longer than the small windows, so entries are split across window
  // edges.
  written.Resize(40);
  for (int i = 0; i < 40; ++i) written[static_cast<size_t>(i)] = SampleCommonEvent(i);
  fixture::TempFolder folder("round_trip_streamed");
  const std::string path = folder / "CommonEvent.dat";
  ASSERT_TRUE(
      fixture::WriteFixtureFile(folder.Path(), "CommonEvent.dat", fixture::WriteCommonEventFile(written, Options())));
  // A fresh reader streams the same file once per window size, from a single byte up to the
  // default window.
  for (const int32_t window : {1, 20, 33, 4096, DATA_STREAM_WINDOW_BYTES}) {
    DataFileReader reader;
    ASSERT_TRUE(reader.StreamFile(path, window));
    Game_CommonEvents read;
    ASSERT_TRUE(ParseCommonEvents(reader, read, path)) << "window " << window;
    EXPECT_EQ(read, written) << "window " << window;
  }
}

// Lists as a new event has them are not kept; any other lists are, even
// empty ones beyond the usual ten.
TEST_P(RoundTrip, CommonEventChoiceLists) {
  Game_CommonEvents written;
  written.Resize(3);
  written[0] = SampleCommonEvent(0);
  written[1] = SampleCommonEvent(1);
  // Reset returns event 1's lists to the form a new event has, so the writer leaves them out and
  // the reader must report them absent.
  written[1].argumentChoices.Reset();
  written[2] = SampleCommonEvent(2);
  written[2].argumentChoices.Reset();
  // An empty list made longer than the usual ten must still be written and read back with all
  // twelve values.
  written[2].argumentChoices.Fill().values.resize(12);
  DataFileReader reader(fixture::WriteCommonEventFile(written, Options()));
  Game_CommonEvents read;
  ASSERT_TRUE(ParseCommonEvents(reader, read, "CommonEvent.dat"));
  EXPECT_EQ(read, written);
  EXPECT_FALSE(read[1].argumentChoices);
  ASSERT_TRUE(read[2].argumentChoices);
  EXPECT_EQ(read[2].argumentChoices->values.size(), 12u);
  // Event 0's sample lists carry Japanese text, which must survive both encodings.
  EXPECT_EQ(read[0].argumentChoices->texts[1], (std::vector<std::string>{"a", JAPANESE_TEXT}));
}

TEST_P(RoundTrip, CommonEventBlock) {
  // A block is written with default options apart from the text encoding, so only that part of the
  // form changes here.
  fixture::DataFileOptions options;
  options.utf8 = Options().utf8;
  const std::vector<Game_CommonEvent> block = {SampleCommonEvent(0), SampleCommonEvent(1)};
  DataFileReader reader(fixture::WriteCommonEventBlock(block, options));
  Game_CommonEvents read;
  // Reading from slot 1 returns the two events read and grows the list to three, so the second
  // event lands in slot 2.
  ASSERT_EQ(ParseCommonEventBlock(reader, read, 1), 2);
  ASSERT_EQ(read.GetCount(), 3);
  Game_CommonEvent expected = block[1];
  // The parser stamps each event with the slot it fills, so the expected copy takes id 2.
  expected.id = 2;
  EXPECT_EQ(read[2], expected);
}

TEST_P(RoundTrip, BasicData) {
  Game_BasicData written;
  written.options[BASIC_OPTION_CHIP_SIZE] = 16;
  written.options[BASIC_OPTION_FRAME_RATE] = 30;
  written.options[BASIC_OPTION_CUSTOM_SCREEN_SIZE] = 1;
  // Values appended past the usual option and setting counts must round-trip too.
  written.options.push_back(42);
  written.texts[BASIC_TEXT_TITLE] = "Title " + JAPANESE_TEXT;
  written.texts[BASIC_TEXT_HIDDEN] = "hidden";
  written.texts[5] = JAPANESE_TEXT;
  written.settings[BASIC_SETTING_DATA_VERSION] = 281;
  written.settings[BASIC_SETTING_SCREEN_WIDTH] = 800;
  written.settings[BASIC_SETTING_SCREEN_HEIGHT] = 600;
  written.settings.push_back(-9);
  // The flag is set to match the form, so IsUtf8 is compared against the encoding actually
  // written.
  written.textIsUtf8 = Options().utf8 ? 1 : 0;
  Game_BasicData read;
  DataFileReader reader(fixture::WriteBasicDataFile(written, Options()));
  ASSERT_TRUE(read.Parse(reader, false));
  EXPECT_EQ(read.options, written.options);
  EXPECT_EQ(read.texts, written.texts);
  EXPECT_EQ(read.settings, written.settings);
  EXPECT_EQ(read.IsUtf8(), written.textIsUtf8);
}

TEST_P(RoundTrip, TileSets) {
  std::vector<Game_TileSet> written(2);
  written[0].name = "Outside " + JAPANESE_TEXT;
  for (int i = 0; i < TILE_SET_IMAGE_COUNT; ++i)
    written[0].imageFileNames[static_cast<size_t>(i)] = "MapChip/" + std::to_string(i) + ".png";
  // The second set keeps the default name and images but has 40 tags and chip flags, so both
  // shapes of set are covered.
  written[1].tags.assign(40, 3);
  written[1].chipFlags.assign(40, 0x1234);
  DataFileReader reader(fixture::WriteTileSetFile(written, Options()));
  Game_TileSetList read;
  ASSERT_TRUE(ParseTileSets(reader, read, "TileSetData.dat"));
  EXPECT_EQ(read.Sets(), written);
}

INSTANTIATE_TEST_SUITE_P(AllForms, RoundTrip, testing::ValuesIn(AllFileForms()),
                         [](const testing::TestParamInfo<FileForm>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and '_', so a form named
                           // "UTF-8 header" becomes "UTF_8_header". The cast keeps isalnum away
                           // from negative char values.
                           for (const char c : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
