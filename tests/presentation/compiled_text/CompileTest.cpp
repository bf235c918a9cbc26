// Compiling event text: every display escape to its exact bytes, the
// substitutions, nesting and the second pass, the reports, and the limits
// that keep a sequence free of 0, line-break and lead bytes.
#include "data/VariableIds.h"
#include "presentation/TextCodes.h"
#include "presentation/compiled_text/CompiledTextSupport.h"

namespace {

const std::string LOCATION = NO_EVENT_LOCATION;

TEST_F(CompiledTextTest, EachDisplayEscapeCompilesToItsBytes) {
  gScreenWidth = 640;
  const struct {
    const char* source;
    std::string bytes;
  } cases[] = {
      {"\\c[2]", Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1})},
      {"\\c[-4]", Bytes({1, 6, 2, 0x0E, 0x0E, 0x0E, 1})},
      {"\\f[30]", Bytes({1, 5, 3, 0x0E, 0x2C, 1})},
      {"\\f[1]", Bytes({1, 5, 3, 0x0E, 0x10, 1})},
      {"\\m[40]", Bytes({1, 5, 4, 0x0E, 0x36, 1})},
      {"\\m[0]", Bytes({1, 5, 4, 0x0E, 0x0F, 1})},
      {"\\m[9999]", Bytes({1, 5, 4, 0x18, 0x0E, 1})},  // the screen width
      {"\\E", Bytes({1, 2, 5})},
      {"\\N", Bytes({1, 2, 6})},
      {"\\-[-5]", Bytes({1, 3, 7, 0x73})},
      {"\\-[150]", Bytes({1, 3, 7, 0xDC})},
      {"\\-[-150]", Bytes({1, 3, 7, 0x14})},
      {"\\r[", Bytes({1, 2, 9})},
      {"\\<", Bytes({1, 2, 11})},
      {"\\sp[5]", Bytes({1, 6, 12, 0x0E, 0x0E, 0x13, 1})},
      {"\\sp[0]", Bytes({1, 6, 12, 0x1D, 0x4D, 0x4D, 1})},
      {"\\sp[99999]", Bytes({1, 6, 12, 0x1C, 0x37, 0x2E, 1})},
      {"\\.", Bytes({1, 2, 14})},
      {"\\!", Bytes({1, 2, 15})},
      {"\\^", Bytes({1, 2, 16})},
      {"\\font[2]", Bytes({1, 4, 17, 0x10, 1})},
      {"\\space[3]", Bytes({1, 4, 18, 0x1D, 0x39})},
      {"\\space[-1500]", Bytes({1, 4, 18, 0x0E, 0x0E})},
      {"<L>", Bytes({1, 2, 19})},
      {"<C>", Bytes({1, 2, 20})},
      {"<R>", Bytes({1, 2, 21})},
      {"\\i[5]", Bytes({1, 5, 22, 0x0E, 0x0E, 0x13})},
      {"\\img[", Bytes({1, 2, 23})},
      {"\\mx[1784]", Bytes({1, 5, 24, 0x78, 0x0E, 1})},
      {"\\my[-6000]", Bytes({1, 5, 25, 0x0E, 0x0E, 1})},
      {"\\A+", Bytes({1, 2, 26})},
      {"\\A-", Bytes({1, 2, 27})},
      {"\\ax[0]", Bytes({1, 5, 29, 0x5C, 0x16, 1})},
      {"\\ay[20000]", Bytes({1, 5, 30, 0xAA, 0x1E, 1})},
      {"\\iS[10000]", Bytes({1, 5, 31, 0x10, 0x2A, 0x1D})},
      {"\\>", Bytes({1, 2, 32})},
      {"\\cE[-1]", Bytes({1, 5, 33, 0x0E, 0x0E, 0x0E})},
      {"\\cE[5]", Bytes({1, 5, 33, 0x0E, 0x0E, 0x14})},
      {"\\imgS[", Bytes({1, 2, 34})},
      {"\\wE[9]", Bytes({1, 5, 35, 0x0E, 0x13, 1})},
      {"\\wE[0]", Bytes({1, 5, 35, 0x0E, 0x0F, 1})},
      {"\\cS[-7]", Bytes({1, 5, 36, 0x0E, 0x0E, 0x0E})},
      {"\\isize[1000]", Bytes({1, 5, 37, 0x0E, 0x1D, 0x35})},
      {"\\bx[-2]", Bytes({1, 5, 38, 0x5C, 0x14, 1})},
      {"\\f+[60]", Bytes({1, 5, 39, 0x5D, 0x12, 1})},
      {"\\sh+", Bytes({1, 2, 40})},
      {"\\sh-", Bytes({1, 2, 41})},
      // Backslashes: a pair, a backslash before a character that starts no
      // escape, one at the end, and one before an incomplete escape.
      {"\\\\", Bytes({1, 2, 1})},
      {"\\n", Bytes({1, 2, 1, 'n'})},
      {"a\\", Bytes({'a', 1, 2, 1})},
      {"\\cx", "\\cx"},
      {"\\C[1]", Bytes({1, 2, 1, 'C', '[', '1', ']'})},
      // Numbers: blanks, a plus sign, digits up to the first other character.
      {"\\c[ +2x]", Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1})},
      {"\\i[99999999999999]", Bytes({1, 5, 22, 0x10, 0x2A, 0x1D})},
      // Escapes inside a text; carriage returns go.
      {"a\\c[2]b\r\nc", Bytes({'a', 1, 6, 2, 0x0E, 0x0E, 0x10, 1, 'b', '\n', 'c'})},
      {"漢\\E字", "漢" + Bytes({1, 2, 5}) + "字"},
      {"<X><L", "<X><L"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Compile(c.source)), Hex(c.bytes)) << c.source;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CompiledTextTest, FaceNumbersStayOutOfZeroLineBreakAndLeadBytes) {
  // A face number is stored as given within 0..241, so that its byte is 14 to 255.
  const struct {
    const char* source;
    int byte;
  } cases[] = {{"\\font[-14]", 0x0E}, {"\\font[-13]", 0x0E}, {"\\font[-4]", 0x0E}, {"\\font[-1]", 0x0E},
               {"\\font[3]", 0x11},   {"\\font[200]", 214},  {"\\font[241]", 255}, {"\\font[300]", 255}};
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Compile(c.source)), Hex(Bytes({1, 4, 17, c.byte, 1}))) << c.source;
  }
  EXPECT_EQ(Reports().size(), 7u);  // every face outside 0..3
}

TEST_F(CompiledTextTest, PlainTextComesBackWithoutACopy) {
  std::string text(200, 'x');
  text += "<L";
  const char* buffer = text.data();
  const std::string compiled = CompileTextCodes({}, std::move(text));
  EXPECT_EQ(compiled.data(), buffer);
  // Carriage returns and "<" do not matter when only substitutions are made.
  std::string lines = std::string(100, 'y') + "\r\n<L>";
  const char* linesBuffer = lines.data();
  EXPECT_EQ(CompileTextCodes({.substitutionsOnly = true}, std::move(lines)).data(), linesBuffer);
}

TEST_F(CompiledTextTest, Substitutions) {
  Game_Variables& v = gVariables;
  v.variableSets[0][1] = 17;
  v.variableSets[0][3] = 7;
  v.variableSets[0][7] = 42;
  v.variableSets[1][2] = -5;
  v.stringVariables = {"zero", "one"};
  v.commonSelfNumbers[4][3] = 43;
  v.commonSelfStrings[4][1] = "ce4 slot6";
  v.mapSelfVariables.resize(3);
  v.mapSelfVariables[2].resize(6, std::vector<int32_t>(10, 0));
  v.mapSelfVariables[2][5][4] = 254;
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"\\v[1]", "17"},
      {"<\\v[3]>", "<7>"},
      {"\\v1[2]", "-5"},
      {"\\v[\\v[3]]", "42"},
      {"x\\v[\\v[3]]y\\v[1]z\\v[\\v[\\v[3]]]", "x42y17z0"},
      {"\\s[1]/\\s[0]", "one/zero"},
      {"\\self[4]", "254"},
      {"\\cself[3]", "43"},
      {"\\cself[6]", "ce4 slot6"},
      {"\\pic[3]", "<<NotFound>>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompileTextCodes({.eventId = 5, .commonEventId = 4, .mapId = 2}, c.source), c.expected) << c.source;
  }
  EXPECT_TRUE(Reports().empty());
}

// An event's or common event's slot whose ID passes the int32 range names
// nothing: it reads 0 (a wrapped ID would read another variable).
TEST_F(CompiledTextTest, SelfVariablesPastTheIdRangeReadZero) {
  gVariables.variableSets[0].assign(10, 9);
  const struct {
    int32_t eventId, commonEventId;
    const char* source;
  } cases[] = {
      {214748365, 0, "\\self[3]"},
      {INT32_MAX, 0, "\\self[0]"},
      {INT32_MIN, 0, "\\self[9]"},
      // 1000000 + 10 * 429596729 + 6 wraps onto normal variable 0.
      {429596729, 0, "\\self[6]"},
      {5, 0, "\\self[2147483647]"},
      {0, 4, "\\cself[2147483647]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompileTextCodes({.eventId = c.eventId, .commonEventId = c.commonEventId, .mapId = 2}, c.source), "0")
        << c.eventId << c.source;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CompiledTextTest, DatabaseCellsNamesAndTheSecondPass) {
  AddType(gUserDatabase, "Heroes", {1000, 2000, 2001}, 2);
  gUserDatabase.SetNumber(0, 1, 0, 250);
  gUserDatabase.SetString(0, 1, 1, "\\c[1]red");
  gUserDatabase.SetString(0, 1, 2, "plain");
  AddType(gVariableDatabase, "Items", {2000}, 1);
  gVariableDatabase.SetString(0, 0, 0, "potion");
  gVariables.stringVariables = {"\\c[1]"};
  const std::string red = Bytes({1, 6, 2, 0x0E, 0x0E, 0x0F, 1}) + "red";
  const struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"\\udb[0:1:0]", "250"},
      {"\\udb[0:1:1]", red},
      {"\\udb[0:1]", "Heroes/data1"},
      {"\\udb[0]", "Heroes"},
      {"\\cdb[0:0:0]!", "potion!"},
      {"\\sdb[14]", "S14"},
      // A ":" after the escape's "]" is no separator.
      {"\\udb[0] HP:10", "Heroes HP:10"},
      // A string variable's escapes stay text without a second pass, and are
      // compiled in it when a database text asked for one.
      {"\\s[0]x", "\\c[1]x"},
      {"\\s[0]\\udb[0:1:2]", Bytes({1, 6, 2, 0x0E, 0x0E, 0x0F, 1}) + "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Compile(c.source)), Hex(c.expected)) << c.source;
  }
  EXPECT_TRUE(Reports().empty());
}

// A string of n "\\s[0]" that "\\s[0]" names multiplies itself by n in a
// second pass. A compile makes no text longer than a string holds
// (STRING_SENSIBLE_BYTES): the replacement that would pass that is not made,
// the compile ends there with one report, and what it made is kept, the
// escapes before it as written.
TEST_F(CompiledTextTest, ACompileMakesNoMoreThanAStringHoldsAndReportsOnce) {
  AddType(gUserDatabase, "Heroes", {1000}, 1);
  const std::string source = "\\udb[0:0]\\s[0]";
  const struct {
    size_t escapes;
    size_t expectedSize;  // 0: bounded
  } cases[] = {{1000, 12 + 1000 * 1000 * 5}, {20000, 0}};
  for (const auto& c : cases) {
    std::string repeated;
    for (size_t i = 0; i < c.escapes; ++i) repeated += "\\s[0]";
    gVariables.stringVariables = {repeated};
    const std::string compiled = Compile(source);
    const std::vector<std::string> reports = Reports();
    if (c.expectedSize != 0) {
      EXPECT_EQ(compiled.size(), c.expectedSize) << c.escapes;
      EXPECT_TRUE(reports.empty()) << c.escapes;
      continue;
    }
    const size_t limit = static_cast<size_t>(STRING_SENSIBLE_BYTES);
    EXPECT_LE(compiled.size(), limit);
    EXPECT_GT(compiled.size(), limit - repeated.size());
    EXPECT_TRUE(compiled.starts_with("Heroes/data0\\s[0]\\s[0]"));
    EXPECT_TRUE(compiled.ends_with(repeated));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("エラー：文字列の展開結果が大きくなりすぎた")) << reports[0];
  }
}

// A compile within a room makes at most the room, or its text's size when
// that is larger: a replacement that keeps to it is made, the first that
// would pass it stops the compile, and a text past its room may still shrink.
// Planted: the allowance of a text's size plus the room lets a second compile
// of what the first made pass the room.
TEST_F(CompiledTextTest, ACompileWithinARoomStopsWhereItWouldPassIt) {
  gVariables.variableSets[0][1] = 123456;
  const struct {
    const char* text;
    size_t room;
    const char* made;
    bool stopped;
  } cases[] = {
      {"ab\\v[1]", 100, "ab123456", false},
      {"ab\\v[1]", 8, "ab123456", false},
      {"ab\\v[1]", 7, "ab\\v[1]", true},
      {"\\v[1]\\v[1]", 12, "123456123456", false},
      {"\\v[1]\\v[1]", 11, "\\v[1]123456", true},
      {"\\v[1]\\s[9]x", 0, "123456x", false},
      {"x\\v[1]", 0, "x\\v[1]", true},
  };
  for (const auto& c : cases) {
    const CompiledWithin compiled = CompileTextCodesWithin({}, c.text, c.room);
    EXPECT_EQ(compiled.text, c.made) << c.text << " in " << c.room;
    EXPECT_EQ(compiled.stopped, c.stopped) << c.text << " in " << c.room;
    EXPECT_EQ(Reports().size(), c.stopped ? 1u : 0u) << c.text << " in " << c.room;
  }
  const CompiledWithin first = CompileTextCodesWithin({}, "\\v[1]\\v[1]", 11);
  EXPECT_GT(CompileTextCodesWithin({}, first.text, first.text.size() + 11).text.size(), 11u);
  Reports();
}

TEST_F(CompiledTextTest, SubstitutionsOnlyLeavesDisplayEscapes) {
  gVariables.variableSets[0][1] = 9;
  EXPECT_EQ(CompileSubstitutions("\\v[1]\\c[2]\r\n<C>\\\\v[1]\\n"), "9\\c[2]\r\n<C>\\\\v[1]\\n");
  EXPECT_EQ(CompileSubstitutions("\\c[\\v[1]]"), "\\c[9]");
}

TEST_F(CompiledTextTest, MissingBracketsAreReported) {
  gVariables.variableSets[0][5] = 3;
  const std::string color5 = Bytes({1, 6, 2, 0x0E, 0x0E, 0x13, 1});
  const struct {
    const char* source;
    std::string expected;
    const char* message;
  } cases[] = {
      // Only the backslash and the first letter are replaced.
      {"\\v[5", "3[5", "エラー：\\v[の「]」が見つかりません"},
      {"\\v2[5", "02[5", "エラー：\\v?の「]」が見つかりません"},
      {"\\s[0", "[0", "エラー：\\sの「]」が見つかりません"},
      {"\\cself[0", "0self[0", "エラー：\\cselfの「]」が見つかりません"},
      {"\\c[5", color5 + "[5", "エラー：\\cの「]」が見つかりません"},
      {"\\iS[0", Bytes({1, 5, 31, 0x0E, 0x0E, 0x0E}) + "S[0", "エラー：\\iの「]」が見つかりません"},
      {"\\f+[0", Bytes({1, 5, 39, 0x5C, 0x16, 1}) + "+[0", "エラー：\\f+[の「]」が見つかりません"},
      // Database escapes stay as they are.
      {"\\udb[1:2", "\\udb[1:2", "エラー：\\?dbの「]」が見つかりません"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Compile(c.source)), Hex(c.expected)) << c.source;
    EXPECT_EQ(Reports(), std::vector<std::string>{std::string(c.message) + "|" + LOCATION + "|"}) << c.source;
  }
}

TEST_F(CompiledTextTest, BracketSearchesStepOverCompiledSequences) {
  // "\f+[60]" compiles to a payload holding "]"; the "\v[" before it has no
  // "]" of its own and must not take that byte, which would cut the sequence.
  gVariables.variableSets[0][1] = 8;
  const std::string sizeAdd = Bytes({1, 5, 39, 0x5D, 0x12, 1});
  EXPECT_EQ(Hex(Compile("\\v[1\\f+[60]")), Hex("8[1" + sizeAdd));
  EXPECT_EQ(Reports().size(), 1u);
  // "\c[44]" holds ":" in its payload; the database escape reads no separator there.
  AddType(gUserDatabase, "T", {1000}, 1);
  EXPECT_EQ(Hex(Compile("\\udb[0\\c[44]]")), Hex("T"));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CompiledTextTest, RangeReports) {
  EXPECT_EQ(Hex(Compile("\\c[10000]")), Hex(Bytes({1, 6, 2, 0x10, 0x2A, 0x1D, 1})));
  EXPECT_EQ(Reports(),
            std::vector<std::string>{"エラー：\\cの[]内は9999以下までしか受け付けません|指定色 > 10000|" + LOCATION});
  Compile("\\font[4]");
  EXPECT_EQ(Reports(), std::vector<std::string>{"エラー：\\fontの[ ]内の値が0～3の範囲を超えています||"});
  // Letter spacing out of range is limited always, reported in test play only.
  Compile("\\-[101]");
  EXPECT_TRUE(Reports().empty());
  gTestPlay = 1;
  EXPECT_EQ(Hex(Compile("\\-[101]")), Hex(Bytes({1, 3, 7, 0xDC})));
  EXPECT_EQ(Reports(), std::vector<std::string>{"エラー：\\-の数値が-100～100の範囲を超えています|101|" + LOCATION});
}

TEST_F(CompiledTextTest, AtLineIsTakenOffMessages) {
  const auto compileMessage = [](const std::string& text) { return CompileTextCodes({.atLine = true}, text); };
  EXPECT_EQ(compileMessage("@12\nHello"), "Hello");
  // A carriage return ends the line, it is no character of the number.
  EXPECT_EQ(compileMessage("@123456789\r\nA"), "A");
  // Characters are counted, not bytes.
  EXPECT_EQ(compileMessage("@１２３４５６７８９\nD"), "D");
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(compileMessage("@1234567890\nB"), "B");
  EXPECT_EQ(Reports(), std::vector<std::string>{"＠後に数字だけでなく、文字が入っている可能性があります||"});
  // Without a line feed nothing is left.
  EXPECT_EQ(compileMessage("@7"), "");
  // Only messages take the line.
  EXPECT_EQ(Compile("@3\nC"), "@3\nC");
}

TEST_F(CompiledTextTest, WrapAddsPrefixAndSuffixBeforeCompiling) {
  gVariables.variableSets[0][2] = 6;
  EXPECT_EQ(Hex(CompileTextCodes({.wrap = true, .prefix = "\\E", .suffix = "[\\v[2]]"}, "mid")),
            Hex(Bytes({1, 2, 5}) + "mid[6]"));
  EXPECT_EQ(CompileTextCodes({.prefix = "\\E", .suffix = "x"}, "mid"), "mid");
}

TEST_F(CompiledTextTest, CompiledTextCompilesAgainUnchanged) {
  // Appending compiles text that is compiled already: its sequences, payload
  // bytes "\" and "<" among them, must come through untouched.
  const std::string once = Compile("\\ax[0]\\bx[-2]<\\\\\\f+[60]\\c[2]");
  EXPECT_EQ(Hex(Compile(once)), Hex(once));
}

}  // namespace
