/*
 * Checks SaveStream's two passes: a measuring pass counts the bytes a writer would produce, and a
 * writing pass fills a buffer of exactly that size. Data is then read back, with an overrun flag
 * set for short or damaged input. WriteSample and WriteLoggedSample call the write methods and a
 * move route's SaveState, so each pass and the reader see the same sequence of fields. The field
 * log is a SavedFieldLog the stream points at, and only the writing pass fills it. The text cases
 * cover conversion from a code page and texts cut to fit their length field.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "data/Game_MoveRoute.h"
#include "data/SaveStream.h"

namespace {

// Every writer once, as a section writer would call them.
void WriteSample(SaveStream& stream) {
  stream.WriteByte(0xAB);
  stream.WriteInt16(-12345);
  stream.WriteInt32(-123456789);
  const uint8_t block[3] = {1, 2, 3};
  stream.WriteBlock(block, 3);
  stream.WriteString16("short ああ");
  // 70000 bytes is more than a 16-bit length can hold, so only the 32-bit string form can carry
  // this text.
  stream.WriteString32(std::string(70000, 'x'));
  Game_MoveRoute route;
  route.moveType = 4;
  route.commands.push_back({12, {1, -2}, "step text"});
  route.SaveState(stream);
}

// Writing into a buffer of the measured size must end exactly at its end, with no overrun. Any
// mismatch between the two passes would show up as an overrun or as a different position.
TEST(SaveStream, MeasuringGivesTheWrittenSizeAndStoresNothing) {
  SaveStream stream;
  stream.StartMeasuring();
  WriteSample(stream);
  const int32_t measured = stream.Position();
  EXPECT_TRUE(stream.Buffer().empty());
  EXPECT_FALSE(stream.HasOverrun());
  stream.StartWriting(measured);
  WriteSample(stream);
  EXPECT_EQ(stream.Position(), measured);
  EXPECT_FALSE(stream.HasOverrun());
  EXPECT_EQ(stream.Version(), SAVE_FORMAT_VERSION);
}

// The sample of the field log: its numbers (the last a counter), a block
// and a text, then a route in a section of its own.
void WriteLoggedSample(SaveStream& stream) {
  stream.WriteByte(1);
  stream.WriteInt16(2);
  stream.WriteInt32(3, SAVED_FIELD_COUNTER);
  const uint8_t block[3] = {1, 2, 3};
  stream.WriteBlock(block, 3);
  stream.WriteString16("ab");
  // Starts section 1 for the route; the expected table lists every route field under section 1.
  stream.EndSection();
  Game_MoveRoute route;
  route.commands.push_back({12, {1, -2}, "t"});
  route.SaveState(stream);
}

TEST(SaveStream, TheFieldLogTakesEveryNumberOfTheWritingPassButTextLengths) {
  SavedFieldLog log;
  SaveStream stream;
  stream.fieldLog = &log;
  stream.StartMeasuring();
  WriteLoggedSample(stream);
  EXPECT_TRUE(log.fields.empty());
  // The measuring pass's EndSection advanced the section counter as well. Setting it back to 0
  // lets the writing pass number its sections from 0, as the table expects.
  log.section = 0;
  stream.StartWriting(stream.Position());
  WriteLoggedSample(stream);
  // Section 0 is 15 bytes: byte 1, int16 2, int32 4, block 3, then the text's 2-byte length plus
  // "ab" and its terminator, 3. The block and the text leave no entry, so the route's first field
  // is at offset 15.
  const struct {
    int32_t offset, width, section;
    std::string_view writer;
  } expected[] = {{0, 1, 0, "SaveStreamTest.cpp"},  {1, 2, 0, "SaveStreamTest.cpp"},  {3, 4, 0, "SaveStreamTest.cpp"},
                  {15, 1, 1, "Game_MoveRoute.cpp"}, {16, 1, 1, "Game_MoveRoute.cpp"}, {17, 1, 1, "Game_MoveRoute.cpp"},
                  {18, 1, 1, "Game_MoveRoute.cpp"}, {19, 1, 1, "Game_MoveRoute.cpp"}, {20, 1, 1, "Game_MoveRoute.cpp"},
                  {21, 4, 1, "Game_MoveRoute.cpp"}, {25, 1, 1, "Game_MoveRoute.cpp"}, {26, 1, 1, "Game_MoveRoute.cpp"},
                  {27, 4, 1, "Game_MoveRoute.cpp"}, {31, 4, 1, "Game_MoveRoute.cpp"}, {35, 1, 1, "Game_MoveRoute.cpp"}};
  ASSERT_EQ(log.fields.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const SavedField& field = log.fields[i];
    EXPECT_EQ(field.offset, expected[i].offset) << i;
    EXPECT_EQ(field.width, expected[i].width) << i;
    EXPECT_EQ(field.section, expected[i].section) << i;
    EXPECT_TRUE(std::string_view(field.site.file).ends_with(expected[i].writer)) << i << " " << field.site.file;
  }
  // A site is the line that called the write, with the role it gave.
  EXPECT_EQ(log.fields[0].site.line + 1, log.fields[1].site.line);
  EXPECT_EQ(log.fields[1].site.line + 1, log.fields[2].site.line);
  // Only the int32 written with SAVED_FIELD_COUNTER carries that role. Every other field, route
  // fields included, gets SAVED_FIELD_VALUE.
  for (size_t i = 0; i < log.fields.size(); ++i) {
    EXPECT_EQ(log.fields[i].site.role, i == 2 ? SAVED_FIELD_COUNTER : SAVED_FIELD_VALUE) << i;
  }
}

TEST(SaveStream, ValuesAndBothStringFormsRoundTrip) {
  SaveStream stream;
  stream.StartMeasuring();
  WriteSample(stream);
  stream.StartWriting(stream.Position());
  WriteSample(stream);
  SaveStream reader;
  reader.StartReading(stream.TakeBuffer(), 0, 139);
  uint8_t byte = 0;
  int16_t int16 = 0;
  int32_t int32 = 0;
  uint8_t block[3] = {};
  std::string short16, long32;
  ASSERT_TRUE(reader.ReadByte(byte));
  ASSERT_TRUE(reader.ReadInt16(int16));
  ASSERT_TRUE(reader.ReadInt32(int32));
  ASSERT_TRUE(reader.ReadBlock(block, 3));
  ASSERT_TRUE(reader.ReadString16(short16));
  // The size includes the terminator: "short " is 6 bytes and each あ is 3 bytes in UTF-8, so 12 +
  // 1 = 13.
  EXPECT_EQ(reader.LastItemSize(), static_cast<int32_t>(std::string("short ああ").size() + 1));
  ASSERT_TRUE(reader.ReadString32(long32));
  Game_MoveRoute route;
  ASSERT_TRUE(route.LoadState(reader));
  EXPECT_EQ(byte, 0xAB);
  EXPECT_EQ(int16, -12345);
  EXPECT_EQ(int32, -123456789);
  EXPECT_EQ(block[2], 3);
  EXPECT_EQ(short16, "short ああ");
  EXPECT_EQ(long32, std::string(70000, 'x'));
  EXPECT_EQ(route.moveType, 4);
  ASSERT_EQ(route.commands.size(), 1u);
  EXPECT_EQ(route.commands[0], (Game_MoveCommand{12, {1, -2}, "step text"}));
  // Reaching End with no overrun shows that the reader consumed exactly what the writer produced.
  EXPECT_EQ(reader.Position(), reader.End());
  EXPECT_FALSE(reader.HasOverrun());
}

TEST(SaveStream, ShortAndDamagedReadsSetTheOverrunFlag) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool (*read)(SaveStream&);
    // positionAfter is where the stream stands after the failed read. A 4-byte read from 3 bytes
    // moves nothing, while a bad text length is consumed (2 or 4 bytes) before the text is
    // refused.
    int32_t positionAfter;
  } cases[] = {
      {"int32 from 3 bytes",
       {1, 2, 3},
       [](SaveStream& s) {
         int32_t v;
         return s.ReadInt32(v);
       },
       0},
      {"string16 length past the end",
       {10, 0, 'a'},
       [](SaveStream& s) {
         std::string t;
         return s.ReadString16(t);
       },
       2},
      {"negative string16 length",
       {0xFE, 0xFF, 'a'},
       [](SaveStream& s) {
         std::string t;
         return s.ReadString16(t);
       },
       2},
      {"negative string32 length",
       {0xFF, 0xFF, 0xFF, 0xFF},
       [](SaveStream& s) {
         std::string t;
         return s.ReadString32(t);
       },
       4},
      {"move route count past the end",
       {3, 3, 3, 0, 3, 2, 0xFF, 0xFF, 0, 0},
       [](SaveStream& s) {
         Game_MoveRoute r;
         return r.LoadState(s);
       },
       10},
  };
  for (const Case& c : cases) {
    SaveStream stream;
    stream.StartReading(c.bytes, 0, 139);
    EXPECT_FALSE(c.read(stream)) << c.name;
    EXPECT_TRUE(stream.HasOverrun()) << c.name;
    EXPECT_EQ(stream.Position(), c.positionAfter) << c.name;
  }
}

// A 4-byte write into a 3-byte buffer is refused whole: the flag is set and the position stays at
// 0.
TEST(SaveStream, WritingPastTheMeasuredSizeIsFlagged) {
  SaveStream stream;
  stream.StartWriting(3);
  stream.WriteInt32(7);
  EXPECT_TRUE(stream.HasOverrun());
  EXPECT_EQ(stream.Position(), 0);
}

TEST(SaveStream, CodePageTextsKeepCompiledCodes) {
  gDataCharset = 1;
  // "あ" in Shift-JIS, a compiled sequence (0x01, length 3, two bytes), "い".
  const std::string stored = std::string("\x82\xA0", 2) + std::string("\x01\x03\x82\xA0", 4) + "\x82\xA2";
  SaveStream writer;
  // Leaves room for the 2-byte length and a terminator after the stored bytes.
  writer.StartWriting(static_cast<int32_t>(stored.size()) + 3);
  writer.WriteString16(stored);
  SaveStream reader;
  reader.StartReading(writer.TakeBuffer(), 0, 138);
  // The text is read as code-page bytes and converted to UTF-8. The bytes inside the compiled
  // sequence come through unchanged, even though they match an "あ".
  reader.textIsUtf8 = false;
  std::string text;
  ASSERT_TRUE(reader.ReadString16(text));
  EXPECT_EQ(text, std::string("あ") + std::string("\x01\x03\x82\xA0", 4) + "い");
}

TEST(SaveStream, OverLongTextsAreCutToFitTheirLengthField) {
  SaveStream stream;
  stream.StartMeasuring();
  stream.WriteString16(std::string(40000, 'a'));
  // The 40000 bytes are cut to the 32767 that a 16-bit length field allows, after the 2-byte
  // length itself.
  EXPECT_EQ(stream.Position(), 2 + 32767);
  Game_MoveCommand command{1, {}, std::string(300, 'b')};
  stream.StartMeasuring();
  command.SaveState(stream);
  // The command measures three single bytes plus 255 text bytes; its text was cut from 300 bytes
  // to fit a one-byte length.
  EXPECT_EQ(stream.Position(), 1 + 1 + 1 + 255);
}

}  // namespace
