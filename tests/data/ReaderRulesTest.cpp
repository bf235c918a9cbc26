// The readers' own rules: header classification, list sizing, ordering,
// corrections of Game.dat, old tile-set formats and condition tests.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>

#include "DataTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"
#include "data/EventComparison.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_MapData.h"
#include "data/Game_TileSet.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/TempFolder.h"
#include "tools/fixture/TileSetWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each case gives ClassifyHeader the first ten bytes and the kind letter expected. The first two
// cases share the same bytes yet classify differently, so the kind letter takes part in the
// result.
TEST(DataHeader, ClassifiesTheThreeForms) {
  struct Case {
    const char* header;
    char kind;
    DataHeaderForm form;
  } cases[] = {
      {"\0K\0\0IVUOC\0", 'C', DataHeaderForm::DATA_HEADER_PLAIN},
      {"\0K\0\0IVUOC\0", 'M', DataHeaderForm::DATA_HEADER_SCRAMBLED},  // product letters, other kind
      {"\0P\0\0xT\0Kx\0", 'M', DataHeaderForm::DATA_HEADER_FORM_B},
      {"\0K\0\0IVUOM\0", 'M', DataHeaderForm::DATA_HEADER_PLAIN},
      {"\x05\0\0\0\0\0\0\0\0\0", 'M', DataHeaderForm::DATA_HEADER_SCRAMBLED},
  };
  for (const Case& c : cases) {
    // The literals contain NULs, so the ten bytes are taken by pointer range, not by string
    // length. Streaming c.header + 1 skips the leading NUL so the failure message shows some text.
    DataFileReader reader(Bytes(c.header, c.header + 10));
    EXPECT_EQ(reader.ClassifyHeader(c.kind), c.form) << c.header + 1;
  }
}

TEST(DataHeader, FormBWithEmptyBlockStartsTheBodyAt19) {
  fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_TEN_BYTE, 'M',
                                 fixture::DataFileOptions::FormB(9, 8, 7, {}));
  writer.WriteInt32(0x12345678);
  DataFileReader reader(writer.Finish());
  ASSERT_TRUE(reader.OpenHeader('M'));
  // With an empty block, Form B puts the first body byte at offset 19, after the ten-byte header.
  EXPECT_EQ(reader.Position(), 19);
  EXPECT_EQ(reader.ReadInt32(), 0x12345678);
}

TEST(DataHeader, FormBBlockLongerThanTheFileIsDamaged) {
  Bytes file = fixture::DataFileWriter(fixture::DataFileLayout::DATA_LAYOUT_TEN_BYTE, 'M',
                                       fixture::DataFileOptions::FormB(0, 0, 0, {1, 2}))
                   .Finish();
  file[15] = 0x7F;  // all seeds 0: the block length is stored as is
  DataFileReader reader(file);
  // The block length is larger than the file, so opening fails and marks the reader damaged
  // instead of reading past the end.
  EXPECT_FALSE(reader.OpenHeader('M'));
  EXPECT_TRUE(reader.IsDamaged());
}

TEST(DataFileReader, StringsAreConvertedUnlessMarkedUtf8) {
  // The writer and reader convert non-UTF-8 text by this global charset.
  gDataCharset = 1;
  fixture::DataFileOptions shiftJis;
  shiftJis.utf8 = false;
  fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_TEN_BYTE, 'C', shiftJis);
  writer.WriteString("勇");
  const Bytes file = writer.Finish();
  const Bytes stored(file.begin() + 10, file.end());
  // The four-byte length 3 counts the two stored character bytes plus the trailing zero.
  EXPECT_EQ(stored, (Bytes{3, 0, 0, 0, 0x97, 0x45, 0}));
  DataFileReader reader(file);
  ASSERT_TRUE(reader.OpenHeader('C'));
  // The file is not marked UTF-8, so ReadString converts the stored bytes back to the same UTF-8
  // character.
  EXPECT_FALSE(reader.textIsUtf8);
  EXPECT_EQ(reader.ReadString(), "勇");
}

// A four-byte read from a three-byte file returns 0, leaves the position at 0 and marks damage.
TEST(DataFileReader, ReadsPastTheEndGiveNeutralValuesAndMarkDamage) {
  DataFileReader reader(Bytes{1, 2, 3});
  EXPECT_EQ(reader.ReadInt32(), 0);
  EXPECT_TRUE(reader.IsDamaged());
  EXPECT_EQ(reader.Position(), 0);
  // A stored length of 0x7FFFFFFF is far longer than the one byte after it, so the result is an
  // empty string.
  DataFileReader strings(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  EXPECT_EQ(strings.ReadString(), "");
  EXPECT_TRUE(strings.IsDamaged());
  DataFileReader counts(Bytes{2, 0, 0, 0, 1});
  // A count of 2 with a single byte left after it is refused as 0, and damage is marked.
  EXPECT_EQ(counts.ReadCount(1), 0);
  EXPECT_TRUE(counts.IsDamaged());
}

// A streamed file: reads that straddle the window, a text wider than it,
// skips past it, and the byte sum over all of them; a corrupted byte fails
// the sum, a seek back before the window is refused.
TEST(DataFileReader, StreamedFileReadsAndSumsAcrossItsWindow) {
  fixture::DataFileOptions checked = fixture::DataFileOptions::Scrambled(0x21, 0x43, 0x65);
  fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_TEN_BYTE, 'C', checked);
  // After the ten-byte header the body holds 30 integers (120 bytes), the 100-character text, 50
  // single bytes and a 16-bit value.
  for (int32_t i = 0; i < 30; ++i) writer.WriteInt32(i * 1000);
  const std::string longText(100, 'x');
  writer.WriteString(longText);
  for (int32_t i = 0; i < 50; ++i) writer.WriteByte(static_cast<uint8_t>(i));
  writer.WriteInt16(-2);
  Bytes file = writer.Finish();
  fixture::TempFolder folder("data_rules_stream");
  ASSERT_TRUE(fixture::WriteFixtureFile(folder.Path(), "good.dat", file));
  // Byte 60 lies among the integers that the reads below skip, so every checked value still
  // matches. Only the byte sum tells the two files apart.
  file[60] ^= 0x10;
  ASSERT_TRUE(fixture::WriteFixtureFile(folder.Path(), "bad.dat", file));

  for (const char* name : {"good.dat", "bad.dat"}) {
    DataFileReader reader;
    // The 24-byte window is narrower than the 100-character text, so that read has to span several
    // refills.
    ASSERT_TRUE(reader.StreamFile(folder / name, 24));
    ASSERT_TRUE(reader.OpenHeader('C'));
    EXPECT_EQ(reader.ReadInt32(), 0);
    // Skipping 28 integers after the first reaches the 30th, whose value is 29 × 1000 = 29000.
    reader.Skip(4 * 28);
    EXPECT_EQ(reader.ReadInt32(), 29000);
    EXPECT_EQ(reader.ReadString(), longText);
    reader.Skip(50);
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_FALSE(reader.IsDamaged());
    // The sum covers the skipped bytes as well as those read, so only the untouched file verifies.
    EXPECT_EQ(reader.VerifyByteSum(), std::string(name) == "good.dat") << name;
    // Offset 20 is behind the current window once the whole file has streamed, so the seek is
    // refused and the reader marks itself damaged.
    EXPECT_FALSE(reader.Seek(20));
    EXPECT_TRUE(reader.IsDamaged());
  }
  DataFileReader missing;
  // A missing file is refused at once, using the default window size.
  EXPECT_FALSE(missing.StreamFile(folder / "missing.dat"));
}

// A command list read from data: route bytes, the end code, an empty list.
TEST(EventCommand, RouteByteAndEndCode) {
  struct Case {
    int8_t routeByte;
    size_t routes;
  } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {5, 1}};
  for (const Case& c : cases) {
    // With no layout the bytes are read exactly as written, with no header.
    fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, {});
    writer.WriteInt32(1);
    writer.WriteSignedByte(2);
    writer.WriteInt32(201);
    writer.WriteInt32(7);
    writer.WriteByte(3);
    writer.WriteSignedByte(0);
    // Only a positive route byte is followed by a route; the cases 0 and −3 expect none.
    writer.WriteSignedByte(c.routeByte);
    if (c.routeByte >= 1) fixture::WriteMoveRoute(writer, SampleRoute());
    DataFileReader reader(writer.Finish());
    Game_CommandList list;
    ASSERT_TRUE(ReadCommandList(reader, list));
    ASSERT_EQ(list.size(), 1u);
    // The record carries code 201, yet the single line comes back with the end code. It keeps its
    // argument 7 and indent 3.
    EXPECT_EQ(list[0].Code(), CMD_END_OF_LIST);
    EXPECT_EQ(list[0].ints[1], 7);
    EXPECT_EQ(list[0].indent, 3);
    EXPECT_EQ(list[0].moveRoute ? 1u : 0u, c.routes) << int(c.routeByte);
  }
  // A count of zero still yields one line, the end code.
  DataFileReader empty(Bytes{0, 0, 0, 0});
  Game_CommandList list;
  ASSERT_TRUE(ReadCommandList(empty, list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Code(), CMD_END_OF_LIST);
}

TEST(MoveRoute, OverLongRouteAndLongTexts) {
  fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, {});
  const uint8_t options[6] = {1, 2, 3, 4, 5, 6};
  writer.WriteBytes(options, 6);
  writer.WriteInt32(MOVE_ROUTE_MAX_COMMANDS + 1);
  DataFileReader reader(writer.Finish());
  Game_MoveRoute route = SampleRoute();
  // The count is one past MOVE_ROUTE_MAX_COMMANDS, so Read fails and the route's commands stay as
  // they were. The option bytes read before the count are kept, as the next lines show.
  EXPECT_FALSE(route.Read(reader));
  EXPECT_EQ(route.commands, SampleRoute().commands);
  // Worked mapping: the stored bytes 1 to 6 fill b1, b2, b3, b0, b4 and b5, so b0 is 4 and b1 is
  // 1.
  EXPECT_EQ(route.moveType, 4);  // stored order b1, b2, b3, b0, b4, b5
  EXPECT_EQ(route.animationSpeed, 1);

  // A text longer than the length byte can count is cut at a character.
  Game_MoveCommand command{1, {}, std::string(250, 'a') + "ああ"};
  fixture::DataFileWriter textWriter(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, {});
  fixture::WriteMoveCommand(textWriter, command);
  DataFileReader textReader(textWriter.Finish());
  // The cut falls on UTF-8 character boundaries because the reader is marked UTF-8 here.
  textReader.textIsUtf8 = true;
  Game_MoveCommand read;
  ASSERT_TRUE(read.Read(textReader));
  EXPECT_EQ(read.text, std::string(250, 'a') + "あ");
}

TEST(EventPage, ConditionsAndOptionBytes) {
  Game_PageConditions conditions;
  // The reader fails the test if it is ever called, which proves an unused first condition reads
  // no variable.
  auto never = [](int32_t) -> int32_t {
    ADD_FAILURE() << "read a variable";
    return 0;
  };
  EXPECT_TRUE(conditions.AreMet(1, never));  // first condition not in use
  conditions.operators[0] = 0x61;
  conditions.left[0] = 2000000;
  conditions.right[0] = 6;
  // Literals below 1000000 read as themselves.
  EXPECT_TRUE(conditions.AreMet(1, [](int32_t id) { return id < 1000000 ? id : 0x0E; }));
  EXPECT_FALSE(conditions.AreMet(1, [](int32_t id) { return id < 1000000 ? id : 0x0A; }));
  // Worked value for event 7: the own self variable on the left gives 1000000 + 7 × 10 + 3 =
  // 1000073. On the right, 1000123 stays as written and only 1100123 maps to the same 1000073.
  EXPECT_EQ(Game_PageConditions::LeftOperandId(1000123, 7), 1000073);
  EXPECT_EQ(Game_PageConditions::RightOperandId(1000123, 7), 1000123);
  EXPECT_EQ(Game_PageConditions::RightOperandId(1100123, 7), 1000073);
  EXPECT_EQ(Game_PageConditions::LeftOperandId(9190004, 7), 9100074);
  // Every operator nibble from 7 to 15 compares false, whatever the operands.
  for (int nibble = 7; nibble < 16; ++nibble) EXPECT_FALSE(Game_PageConditions::Compare(nibble, 1, 1, 1));
  // Through the variable store: literals read as themselves.
  Game_PageConditions literal;
  literal.operators[0] = 0x21;
  literal.left[0] = 7;
  literal.right[0] = 7;
  // With no reader supplied, AreMet uses the variable store, where ids below 1000000 read as
  // themselves: 7 equals 7 but not 8.
  EXPECT_TRUE(literal.AreMet(1));
  literal.right[0] = 8;
  EXPECT_FALSE(literal.AreMet(1));

  // Three stored option bytes keep three; one keeps three with the first set.
  for (const size_t stored : {1u, 3u, 5u}) {
    Game_EventPage page = SamplePage(0);
    page.options.assign(stored, 9);
    fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, {});
    fixture::WriteEventPage(writer, page);
    DataFileReader reader(writer.Finish());
    Game_EventPage read;
    ASSERT_TRUE(read.Read(reader));
    // However many option bytes are stored, at least three are read back, and the first keeps its
    // value.
    EXPECT_EQ(read.options.size(), std::max<size_t>(stored, 3));
    EXPECT_EQ(read.options[0], 9);
  }
}

// An event's number enters its own operand IDs times ten: one that carries
// the ID past the int32 range names nothing, and the operand reads 0 as a
// self variable never stored does; an ID that fits names what it always did.
TEST(EventPage, OwnOperandsOfHugeEventNumbersReadNothingPastTheIdRange) {
  struct Case {
    const char* name;
    int32_t left;
    int32_t right;
    int32_t eventId;
    std::vector<int32_t> reads;  // the IDs read, left operand first
    bool met;                    // literals read as themselves, the rest 0
  } cases[] = {
      {"own_self_variables", 1000123, 1100123, 7, {1000073, 1000073}, true},
      {"own_information", 9190004, 9190004, 7, {9100074, 9100074}, true},
      {"self_carried_into_this_event_information", 1000004, 0, 819000, {17290004, 0}, true},
      {"self_past_the_ids", 1000003, 0, 214748365, {0}, true},
      {"self_past_the_ids_against_a_literal", 1000003, 5, 214748365, {5}, false},
      {"slot_9_of_an_event_past_the_ids_slot_3_not", 1000009, 1100003, 214648364, {2147483643}, true},
      {"self_of_the_smallest_event", 1000003, 1100003, INT32_MIN, {}, true},
      {"self_of_the_largest_event", 1000003, 1100003, INT32_MAX, {}, true},
      {"self_of_the_lowest_event_that_fits", 1000003, 1100003, -214848364, {-2147483637, -2147483637}, true},
      {"information_past_the_ids", 9190002, 9190002, 213838365, {}, true},
      {"information_of_the_last_event_that_fits", 9190002, 9190002, 213838364, {2147483642, 2147483642}, true},
      {"another_event_self_on_the_right_kept", 9190002, 1000123, INT32_MAX, {1000123}, true},
  };
  for (const Case& c : cases) {
    Game_PageConditions conditions;
    conditions.operators[0] = 0x21;  // in use, "=="
    conditions.left[0] = c.left;
    conditions.right[0] = c.right;
    std::vector<int32_t> reads;
    // The reader logs each id it is asked for. For example, event 214748365 × 10 = 2147483650
    // passes INT32_MAX, so the left operand reads nothing and counts as 0. That meets a right 0
    // but not a right literal 5. In the slot-9 case, 1000000 + 2146483640 + 9 overflows and is not
    // read, while slot 3 gives 2147483643 and is read.
    const bool met = conditions.AreMet(c.eventId, [&reads](int32_t id) {
      reads.push_back(id);
      return id < 1000000 ? id : 0;
    });
    EXPECT_EQ(reads, c.reads) << c.name;
    EXPECT_EQ(met, c.met) << c.name;
  }
}

TEST(MapData, EventOrderPagesAndLookup) {
  Game_MapData map;
  // The events are named by their position when written, "1" to "4", and the id 2 appears twice.
  for (const int id : {5, 2, 9, 2}) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = id;
    event.name = std::to_string(map.events.size());
  }
  // Pages are cleared on the first id-2 event, named "2".
  map.events[1].pages.clear();  // stored page count 0: the default page stays
  Game_MapData read;
  ASSERT_TRUE(read.LoadFromBytes(fixture::WriteMapFile(map, {}), "m", "m"));
  ASSERT_EQ(read.events.size(), 4u);
  const char* names[] = {"2", "4", "1", "3"};
  // The events are read back ordered by id, and the two id-2 events keep their written order,
  // giving "2", "4", "1", "3".
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(read.events[i].name, names[i]);
  EXPECT_EQ(read.events[0].pages.size(), 1u);
  // The event stored with no pages reads back with one default page.
  EXPECT_EQ(read.events[0].pages[0], Game_EventPage());
  // FindEventIndex returns the position in the sorted list and −1 for an id that no event has.
  EXPECT_EQ(read.FindEventIndex(9), 3);
  EXPECT_EQ(read.FindEventIndex(4), -1);
}

TEST(MapData, MissingFilesKeepTheRecordAndSayWhy) {
  // The folder is never created, so no map file can be found there.
  gDataPath =
      (std::filesystem::temp_directory_path() / ("data_rules_missing_" + std::to_string(getpid()) + "/")).string();
  Game_MapData map;
  map.header.width = 7;
  // While recording is on, messages are collected rather than shown; TakeShownDataMessages drains
  // them.
  SetDataMessageRecording(true);
  // An empty name and an absent file each add one message and return false.
  EXPECT_FALSE(map.Load(""));
  EXPECT_FALSE(map.Load("Map001.mps"));
  const std::vector<std::string> shown = TakeShownDataMessages();
  SetDataMessageRecording(false);
  const std::string caption = MessageCatalogue::Translate(u"読み込みエラー");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            caption + "|" + FormatDataMessage(u"マップファイル名が設定されていないマップに移動しようとしました。", {}));
  EXPECT_EQ(shown[1], caption + "|" + FormatDataMessage(u"マップファイル %s がありません", {gDataPath + "Map001.mps"}));
  // A failed load leaves the record as it was, so the width set before stays 7.
  EXPECT_EQ(map.header.width, 7);
}

TEST(MapData, HugeSizeIsDamagedNotAllocated) {
  Game_MapData map;
  // A map of 100000 × 100000 must be refused before any layer storage is made for it.
  map.header.width = 100000;
  map.header.height = 100000;
  Game_MapData read;
  EXPECT_FALSE(read.LoadFromBytes(fixture::WriteMapFile(map, {}, false), "m", "m"));
  // After the refusal the width reads 20, not the 100000 stored in the file.
  EXPECT_EQ(read.header.width, 20);
  EXPECT_TRUE(read.events.empty());
  // A reader given a lower bound (the fuzz target's) keeps to it.
  map.header.width = 30;
  map.header.height = 10;
  // The last argument caps the number of cells: 30 × 10 = 300 cells fails with 299 and loads with
  // 300, filling each layer with 300 tiles.
  EXPECT_FALSE(read.LoadFromBytes(fixture::WriteMapFile(map, {}, false), "m", "m", 299));
  EXPECT_TRUE(read.layers[0].empty());
  EXPECT_TRUE(read.LoadFromBytes(fixture::WriteMapFile(map, {}, false), "m", "m", 300));
  EXPECT_EQ(read.layers[2].size(), 300u);
}

// A side whose extent in quarter pixels at the largest chip size passes 32
// bits is a damaged map, however few cells the other side leaves.
TEST(MapData, SidesPastTheLimitAreDamaged) {
  // The cases with 0 on the other side show that a side is judged on its own, even when the map
  // has no cells at all.
  const struct {
    int32_t width, height;
    bool accepted;
  } cases[] = {
      {MAP_MAX_SIDE, 0, true},      {0, MAP_MAX_SIDE, true},      {MAP_MAX_SIDE + 1, 0, false},
      {0, MAP_MAX_SIDE + 1, false}, {MAP_MAX_SIDE + 1, 1, false}, {1, MAP_MAX_SIDE + 1, false},
      {1, 1 << 24, false},          {1 << 24, 0, false},          {1 << 30, 0, false},
      {0, INT32_MAX, false},
  };
  const std::string damaged =
      std::string(MessageCatalogue::Translate(u"マップ移動エラー")) + "|" +
      FormatDataMessage(u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。", {"m"});
  for (const auto& c : cases) {
    Game_MapData map;
    map.header.width = c.width;
    map.header.height = c.height;
    const Bytes file = fixture::WriteMapFile(map, {}, false);
    SetDataMessageRecording(true);
    Game_MapData read;
    EXPECT_EQ(read.LoadFromBytes(file, "m", "m"), c.accepted) << c.width << " x " << c.height;
    const std::vector<std::string> shown = TakeShownDataMessages();
    SetDataMessageRecording(false);
    EXPECT_EQ(shown, c.accepted ? std::vector<std::string>() : std::vector<std::string>{damaged})
        << c.width << " x " << c.height;
    // A refused map leaves a width of 20, not the value stored in the file.
    EXPECT_EQ(read.header.width, c.accepted ? c.width : 20);
  }
}

// Starts from a default record, applies the caller's change, and writes it out. The closing byte
// defaults to 0xC3, which Parse accepts; the test further down shows that 0xC4 is refused.
Bytes BasicDataFile(std::function<void(Game_BasicData&)> change, bool utf8 = true, uint8_t closing = 0xC3) {
  Game_BasicData data;
  change(data);
  fixture::DataFileOptions options;
  options.utf8 = utf8;
  return fixture::WriteBasicDataFile(data, options, closing);
}

TEST(BasicData, CorrectionsAfterLoading) {
  struct Case {
    const char* name;
    int chip, custom, width, height;
    bool utf8;
    int version;
    int expectWidth, expectHeight, expectVersion;
  } cases[] = {
      {"chip 16 fixed size", 16, 0, 800, 600, true, 10000, 320, 240, 10000},
      {"custom width below the limit", 32, 1, 50, 2000, true, 281, 100, 1440, 281},
      {"chip 0 keeps a screen", 0, 0, 640, 480, true, 281, 100, 100, 281},
      {"non-UTF-8 placeholder version", 32, 0, 640, 480, false, 10000, 640, 480, 229},
  };
  for (const Case& c : cases) {
    DataFileReader reader(BasicDataFile(
        [&](Game_BasicData& data) {
          data.options[BASIC_OPTION_CHIP_SIZE] = static_cast<uint8_t>(c.chip);
          data.options[BASIC_OPTION_CUSTOM_SCREEN_SIZE] = static_cast<uint8_t>(c.custom);
          data.settings[BASIC_SETTING_SCREEN_WIDTH] = static_cast<int16_t>(c.width);
          data.settings[BASIC_SETTING_SCREEN_HEIGHT] = static_cast<int16_t>(c.height);
          data.settings[BASIC_SETTING_DATA_VERSION] = static_cast<int16_t>(c.version);
          data.settings[3] = 0;
        },
        c.utf8));
    Game_BasicData read;
    ASSERT_TRUE(read.Parse(reader, false)) << c.name;
    EXPECT_EQ(read.ScreenWidth(), c.expectWidth) << c.name;
    EXPECT_EQ(read.ScreenHeight(), c.expectHeight) << c.name;
    EXPECT_EQ(read.DataVersion(), c.expectVersion) << c.name;
    EXPECT_EQ(read.Setting(3), 1) << c.name;
  }
}

// A damaged scale byte must not ask for a frame larger than an 8K screen.
TEST(BasicData, ScreenScaleIsHeldToAnEightKScreen) {
  struct Case {
    int custom, width, height, scale, expectScale;
  } cases[] = {
      {0, 640, 480, 1, 1},    {0, 640, 480, 2, 2},    {0, 640, 480, 9, 9},   {0, 640, 480, 10, 9},
      {0, 640, 480, 16, 9},   {0, 640, 480, 255, 9},  {0, 640, 480, 0, 1},   {1, 1920, 1440, 16, 3},
      {1, 1920, 1080, 64, 4}, {1, 100, 100, 255, 43}, {1, 320, 240, 24, 18},
  };
  for (const Case& c : cases) {
    DataFileReader reader(BasicDataFile([&](Game_BasicData& data) {
      data.options[BASIC_OPTION_CUSTOM_SCREEN_SIZE] = static_cast<uint8_t>(c.custom);
      data.options[BASIC_OPTION_SCREEN_SCALE] = static_cast<uint8_t>(c.scale);
      data.settings[BASIC_SETTING_SCREEN_WIDTH] = static_cast<int16_t>(c.width);
      data.settings[BASIC_SETTING_SCREEN_HEIGHT] = static_cast<int16_t>(c.height);
    }));
    Game_BasicData read;
    ASSERT_TRUE(read.Parse(reader, false));
    EXPECT_EQ(read.ScreenScale(), c.expectScale) << c.width << " x " << c.height << " at " << c.scale;
  }
}

TEST(BasicData, CharsetAndLanguage) {
  struct Case {
    int charset, language, expectCharset, expectLanguage;
  } cases[] = {{3, 0, 3, 1}, {1, 0, 1, 0}, {0, 1, 1, 1}, {-2, 0, 1, 0}};
  // Parse writes these two globals, so they are put back when the test ends.
  const RestoreGlobals restore(gDataCharset, gMessageLanguage);
  for (const Case& c : cases) {
    DataFileReader reader(BasicDataFile([&](Game_BasicData& data) {
      data.options[BASIC_OPTION_CHARSET] = static_cast<uint8_t>(c.charset);
      data.options[BASIC_OPTION_LANGUAGE] = static_cast<uint8_t>(c.language);
    }));
    Game_BasicData read;
    ASSERT_TRUE(read.Parse(reader, false));
    // Worked outcomes: charset 0 and charset −2 (stored as the byte 254) both become 1, and
    // charset 3 forces language 1.
    EXPECT_EQ(gDataCharset, c.expectCharset) << c.charset;
    EXPECT_EQ(gMessageLanguage, c.expectLanguage) << c.charset;
  }
}

TEST(BasicData, NewerEditorWarnsAndWrongClosingByteIsReported) {
  SetDataMessageRecording(true);
  SetErrorRecording(true);
  // Of the two editor versions, only 311 produces a warning, and Parse still succeeds for both.
  for (const int editor : {310, 311}) {
    DataFileReader reader(BasicDataFile(
        [&](Game_BasicData& data) { data.settings[BASIC_SETTING_EDITOR_VERSION] = static_cast<int16_t>(editor); }));
    Game_BasicData read;
    EXPECT_TRUE(read.Parse(reader, true));
  }
  std::vector<std::string> shown = TakeShownDataMessages();
  ASSERT_EQ(shown.size(), 1u);
  // The stored 311 is shown as "3.11" beside this program's own "3.10".
  EXPECT_EQ(
      shown[0],
      std::string(MessageCatalogue::Translate(u"エラー")) + "|" +
          FormatDataMessage(
              u"編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n古いため、クラッシュする可能性があります。\r\nその場合は新しいGame.exeを使用してください。\r\n\r\nゲームデータのバージョン:%s\r\nGame.exeのバージョン:%s",
              {"3.11", "3.10"}));

  DataFileReader reader(BasicDataFile([](Game_BasicData&) {}, true, 0xC4));
  Game_BasicData read;
  // The wrong closing byte makes Parse fail and records exactly one error.
  EXPECT_FALSE(read.Parse(reader, true));
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(
      errors[0].message,
      MessageCatalogue::Translate(u"基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません"));
  SetDataMessageRecording(false);
  SetErrorRecording(false);
}

TEST(CommonEvents, EarlyEndKeepsSlotsAndDefaults) {
  Game_CommonEvents list;
  list.Resize(2);
  list[0].options.clear();  // no note in the file
  list[1].returnValueSlot = 4;
  list[1].selfVariableNames.Set(0, "kept");
  Game_CommonEvents written = list;
  written[1].returnValueSlot = 9;
  written[1].argumentSettings = {7};
  // The file written here stops early, so the sections it lacks leave the target list's values in
  // place. That keeps slot 4 rather than the 9 written and the name "kept", while argumentSettings
  // still reads as ten zeros.
  DataFileReader reader(fixture::WriteCommonEventFile(written, {}, 1));
  ASSERT_TRUE(ParseCommonEvents(reader, list, "c"));
  EXPECT_EQ(list[1].returnValueSlot, 4);  // section 5 absent: the slot keeps it
  EXPECT_EQ(list[1].selfVariableNames[0], "kept");
  EXPECT_EQ(list[1].argumentSettings, std::vector<uint8_t>(10, 0));
  EXPECT_TRUE(list[0].options.empty());
}

TEST(CommonEvents, BlockGrowsTheList) {
  Game_CommonEvents list;
  list.Resize(5);
  DataFileReader reader(fixture::WriteCommonEventBlock(std::vector<Game_CommonEvent>(3), {}));
  // The block's three events go in at index 10. The list grows to 13, and indices 5 to 9 get ids
  // matching their places.
  EXPECT_EQ(ParseCommonEventBlock(reader, list, 10), 3);
  ASSERT_EQ(list.GetCount(), 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(list[static_cast<size_t>(i)].id, i);
  DataFileReader wrongMagic(Bytes{1, 2, 3, 4, 0, 0, 0, 0});
  // A wrong leading magic is refused with −1.
  EXPECT_EQ(ParseCommonEventBlock(wrongMagic, list, 0), -1);
  DataFileReader farAway(fixture::WriteCommonEventBlock(std::vector<Game_CommonEvent>(1), {}));
  // A start index near two billion is refused with −1, and the list keeps its 13 events.
  EXPECT_EQ(ParseCommonEventBlock(farAway, list, 2000000000), -1);
  EXPECT_EQ(list.GetCount(), 13);
}

TEST(CommonEvents, StartConditionsAndNameIndex) {
  EXPECT_FALSE(CompareEventNumbers(7, 1, 1));
  EXPECT_TRUE(CompareEventNumbers(6, 0x0F, 0x06));
  EXPECT_FALSE(CompareEventNumbers(6, 0x0B, 0x06));
  Game_CommonEvent event;
  event.startByte = 0x01;
  event.conditionValue = 5;
  // The supplied reader gives 6 for id 2000000, which meets the condition against the value 5.
  // After that, the literal 9 meets it through the store and 4 does not.
  EXPECT_TRUE(event.CheckStartCondition([](int32_t id) { return id == 2000000 ? 6 : 0; }));
  event.conditionVariable = 9;  // a literal through the variable store
  EXPECT_TRUE(event.CheckStartCondition());
  event.conditionVariable = 4;
  EXPECT_FALSE(event.CheckStartCondition());
  Game_CommonEvents list;
  list.Resize(3);
  list[0].name = "same";
  list[2].name = "same";
  RebuildCommonEventNameIndex(list);
  // When two events share a name, the index keeps the later one, so "same" maps to 2 and holds a
  // single entry.
  EXPECT_EQ(gCommonEventNameIndex.at("same"), 2);
  EXPECT_EQ(gCommonEventNameIndex.size(), 1u);
}

TEST(TileSets, OldFormatsAreConverted) {
  Game_TileSet old;
  old.tags.assign(10, 1);
  old.chipFlags.assign(10, 0);
  old.chipFlags[8] = 0x10;
  old.chipFlags[9] = 0x01;
  old.imageFileNames[0] = "a.png";
  DataFileReader reader(fixture::WriteTileSetFile({old}, {}, 1));
  Game_TileSetList list;
  // Tags grow from 10 to 32 + 24 and flags from 10 to 34. Old flag 8 moves to index 32 as 0x210,
  // old flag 9 moves to index 33 unchanged, and the gap from 8 to 31 is zeroed.
  ASSERT_TRUE(ParseTileSets(reader, list, "t"));
  const Game_TileSet& set = list[0];
  EXPECT_EQ(set.tags.size(), 32u + 24u);
  ASSERT_EQ(set.chipFlags.size(), 34u);
  EXPECT_EQ(set.chipFlags[32], 0x210);
  EXPECT_EQ(set.chipFlags[33], 0x01);
  for (int i = 8; i < 32; ++i) EXPECT_EQ(set.chipFlags[static_cast<size_t>(i)], 0) << i;
  EXPECT_EQ(set.imageFileNames[0], "a.png");

  // A second load into the same list gives the same sets.
  DataFileReader again(fixture::WriteTileSetFile({old}, {}, 1));
  // Parsing again replaces the list's sets rather than adding to them, so index 0 matches the
  // first result.
  ASSERT_TRUE(ParseTileSets(again, list, "t"));
  EXPECT_EQ(list[0], set);
}

TEST(TileSets, ChipNumbers) {
  struct Case {
    int32_t chip, tile;
    bool reported;
  } cases[] = {{-11, 8, false}, {-18, 15, false}, {-19, 16, false}, {-34, 31, false}, {-10, 0, true},
               {-35, 0, true},  {7, 7, false},    {8, 32, false},   {0, 0, false}};
  SetErrorRecording(true);
  for (const Case& c : cases) {
    // Worked mappings: −11 becomes 8 (11 − 3) and −34 becomes 31. −10 and −35 fall outside that
    // range, are reported and give 0. 7 stays 7, 8 becomes 32, and 0 stays 0.
    EXPECT_EQ(ConvertChipNumber(c.chip, "here"), c.tile) << c.chip;
    EXPECT_EQ(TakeRecordedErrors().size(), c.reported ? 1u : 0u) << c.chip;
  }
  SetErrorRecording(false);
}

// A scrambled file whose byte sum does not match is set aside and the program
// ends.
TEST(DataFileDeathTest, WrongByteSumEndsTheProgram) {
  const auto folder = std::filesystem::temp_directory_path() / ("data_rules_sum_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  Bytes file = fixture::WriteTileSetFile({Game_TileSet()}, fixture::DataFileOptions::Scrambled(1, 2, 3));
  // Flipping one byte of the scrambled file makes its byte sum fail on loading.
  file[2] ^= 0xFF;
  ASSERT_TRUE(fixture::WriteFixtureFile(folder.string(), "BasicData/TileSetData.dat", file));
  const RestoreGlobals restore(gDataPath);
  gDataPath = folder.string() + "/";
  Game_TileSetList list;
  // The load runs in a child process that must exit with code 1. The renamed file is then checked
  // from the parent.
  EXPECT_EXIT(LoadTileSets(list), testing::ExitedWithCode(1), "");
  // The damaged file is set aside under the same name with ".broken" added.
  EXPECT_TRUE(std::filesystem::exists(folder / "BasicData/TileSetData.dat.broken"));
  std::filesystem::remove_all(folder);
}

}  // namespace
