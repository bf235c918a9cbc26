// The string operation's text forms run in-process: sources, destinations,
// cutting, searching and the store step that compiles what it stores.
#include "behaviour/strings/StringOperationSupport.h"

namespace {

TEST_F(StringOperationTest, SetAndAppendCompileWhatTheyStore) {
  gVariables.variableSets[0][4] = 12;
  Run(StringLine(STRING_VARIABLE + 1, FROM_TEXT | SET, 0, {"v=\\v[4]\\c[2]"}));
  EXPECT_EQ(Hex(Text(1)), Hex("v=12" + Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1})));
  Run(StringLine(STRING_VARIABLE + 1, FROM_TEXT | APPEND, 0, {"<C>!"}));
  EXPECT_EQ(Hex(Text(1)), Hex("v=12" + Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1, 1, 2, 20}) + "!"));
  // A variable source holding escape text is compiled when it is stored.
  SetText(2, "\\E\\\\");
  Run(StringLine(STRING_VARIABLE + 3, FROM_VARIABLE | SET, STRING_VARIABLE + 2));
  EXPECT_EQ(Hex(Text(3)), Hex(Bytes({1, 2, 5, 1, 2, 1})));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StringOperationTest, NumberDestinationsTakeTheLeadingNumber) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"42abc", 42},
               {"abc", 0},
               {"-7", -7},
               {"99999999999", 2147483647},
               {"-99999999999", INT32_MIN},
               // No blank may stand before the number.
               {" 42", 0}};
  for (const auto& c : cases) {
    Run(StringLine(NUMBER_VARIABLE + 5, FROM_TEXT | SET, 0, {c.text}));
    EXPECT_EQ(gVariables.GetNumber(NUMBER_VARIABLE + 5), c.value) << c.text;
  }
}

TEST_F(StringOperationTest, SourcesAndDestinationsByVariable) {
  SetText(2, "named");
  gVariables.variableSets[0][1] = STRING_VARIABLE + 2;  // holds the source's ID
  gVariables.variableSets[0][2] = STRING_VARIABLE + 7;  // holds the destination's ID
  Run(StringLine(NUMBER_VARIABLE + 2, FROM_NAMED_VARIABLE | INDIRECT | SET, NUMBER_VARIABLE + 1));
  EXPECT_EQ(Text(7), "named");
  // A string variable given directly to the named form is the source itself.
  Run(StringLine(STRING_VARIABLE + 8, FROM_NAMED_VARIABLE | SET, STRING_VARIABLE + 2));
  EXPECT_EQ(Text(8), "named");
}

TEST_F(StringOperationTest, LinesAndCharactersAreCutFromTheSource) {
  const std::string color = Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1});
  const struct {
    int32_t operation;
    std::string source;
    std::string result;
    std::string rest;
  } cases[] = {
      {FIRST_LINE, "l1\r\nl2\nl3", "l1", "l1\r\nl2\nl3"},
      {CUT_FIRST_LINE, "l1\r\nl2\r\nl3", "l1", "l2\nl3"},
      {CUT_FIRST_LINE, "only", "only", ""},
      {CUT_FIRST_CHARACTER, color + "x", color, "x"},
      {CUT_FIRST_CHARACTER, "漢字", "漢", "字"},
      {CUT_FIRST_CHARACTER, "", "", ""},
      {CUT_LAST_CHARACTER, "ab漢", "漢", "ab"},
      {CUT_LAST_CHARACTER, "a" + color, color, "a"},
  };
  for (const auto& c : cases) {
    SetText(2, c.source);
    SetText(1, "old");
    Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | c.operation, STRING_VARIABLE + 2));
    EXPECT_EQ(Hex(Text(1)), Hex(c.result)) << Hex(c.source);
    EXPECT_EQ(Hex(Text(2)), Hex(c.rest)) << Hex(c.source);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StringOperationTest, AnUnreadableCharacterIsReportedAndStillCut) {
  SetText(2,
          "\xFF"
          "ab");
  Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | CUT_FIRST_CHARACTER, STRING_VARIABLE + 2));
  EXPECT_EQ(Text(1), "");
  EXPECT_EQ(Text(2), "ab");
  SetText(2, "ab\xFF");
  Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | CUT_LAST_CHARACTER, STRING_VARIABLE + 2));
  EXPECT_EQ(Text(1), "");
  EXPECT_EQ(Text(2), "ab");
  const std::string message =
      "【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)";
  EXPECT_EQ(Reports(), (std::vector<std::string>{message +
                                                     "|\xFF"
                                                     "ab|" +
                                                     NO_EVENT_LOCATION,
                                                 message + "|ab\xFF|" + NO_EVENT_LOCATION}));
}

TEST_F(StringOperationTest, SearchesWorkOnTheDestinationsText) {
  const std::string moved = Bytes({1, 5, 24, 0x78, 0x0E, 1});  // payload holds "x"
  const struct {
    int32_t operation;
    std::string text;
    std::string search;
    std::string result;
  } cases[] = {
      {REMOVE, "a-b--c", "-", "abc"},
      {REMOVE, moved + "x", "x", moved},
      {REMOVE, "abc", "", "abc"},
      {REPLACE, "a-b", "-", "a" + Bytes({1, 2, 5}) + "b"},
      {REPLACE, "aaa", "a", Bytes({1, 2, 5, 1, 2, 5, 1, 2, 5})},
      {REPLACE, "abc", "", "abc"},
      {BEFORE, "key=value=2", "=", "key"},
      {AFTER, "key=value=2", "=", "value=2"},
      {BEFORE, "key", "=", "<<NotFound>>"},
      {AFTER, "key", "=", "<<NotFound>>"},
      {AFTER, "a\nb", "\r\n", "b"},
  };
  for (const auto& c : cases) {
    SetText(1, c.text);
    SetText(2, c.search);
    Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | c.operation, STRING_VARIABLE + 2, {"", "\\E"}));
    EXPECT_EQ(Hex(Text(1)), Hex(c.result)) << c.operation << " " << Hex(c.text);
  }
}

// A text a store would make past STRING_SENSIBLE_BYTES is not stored: the
// destination keeps what it held and the store makes one report. S1 += S1
// doubles S1 up to the bound, then stays; a replacement whose result would
// pass the bound stops making it, and one that fits is made.
TEST_F(StringOperationTest, AStoreMakesNoStringPastTheBound) {
  const size_t bound = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  const std::string refused = "エラー：文字列が大きくなりすぎるため、代入を行いませんでした";
  SetText(1, std::string(bound / 2, 'a'));
  // The first doubling meets the bound; the second is refused.
  for (int i = 0; i < 2; ++i) Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | APPEND, STRING_VARIABLE + 1));
  // Compared whole, not printed: a failure would print megabytes.
  EXPECT_TRUE(Text(1) == std::string(bound, 'a')) << Text(1).size();
  std::vector<std::string> reports = Reports();
  EXPECT_EQ(reports, std::vector<std::string>{refused + "|" + NO_EVENT_LOCATION + "|" + std::to_string(2 * bound)});

  const struct {
    size_t replacementSize;
    bool made;
  } cases[] = {{bound / 1024, true}, {bound / 1024 + 1, false}};
  for (const auto& c : cases) {
    SetText(1, std::string(1024, 'a'));
    SetText(2, "a");
    SetText(3, std::string(c.replacementSize, 'b'));
    Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | REPLACE, STRING_VARIABLE + 2, {"", "\\s[3]"}));
    EXPECT_TRUE(Text(1) == (c.made ? std::string(bound / 1024 * 1024, 'b') : std::string(1024, 'a')))
        << c.replacementSize << ": " << Text(1).size();
    reports = Reports();
    ASSERT_EQ(reports.size(), c.made ? 0u : 1u) << c.replacementSize;
    if (!c.made) EXPECT_TRUE(reports[0].starts_with(refused + "|")) << reports[0];
  }
}

// A store whose compile meets what a string holds keeps what the compile
// made, with the compile's one report. The data name holds a thousand
// "\\s[1]" and asks for a second pass, in which each brings S1's 72,000
// bytes (72 MB in all); a line's text is compiled as its source, and an
// append's within the room W leaves.
TEST_F(StringOperationTest, AStoreKeepsWhatACompileThatMetTheBoundMade) {
  const size_t bound = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  AddType(gUserDatabase, "Heroes", {1000}, 1);
  std::string codes;
  for (int i = 0; i < 1000; ++i) codes += "\\s[1]";
  gUserDatabase.typeDefs[0].dataNames.Set(0, codes);
  SetText(1, std::string(72000, 'x'));
  const std::string source = "\\udb[0:0]\\s[1]";
  const struct {
    int32_t operation;
    std::string preloaded;
  } cases[] = {{SET, ""}, {APPEND, "ab"}};
  for (const auto& c : cases) {
    SetText(2, c.preloaded);
    Run(StringLine(STRING_VARIABLE + 2, FROM_TEXT | c.operation, 0, {source}));
    const std::vector<std::string> reports = Reports();
    const CompiledWithin made = CompileTextCodesWithin({}, source, bound - c.preloaded.size());
    ASSERT_TRUE(made.stopped);
    // Compared in place and whole, not printed: a failure would print megabytes.
    const std::string& stored = gVariables.stringVariables[2];
    EXPECT_TRUE(stored.starts_with(c.preloaded) && std::string_view(stored).substr(c.preloaded.size()) == made.text)
        << c.operation << ": " << stored.size();
    ASSERT_EQ(reports.size(), 1u) << c.operation;
    EXPECT_TRUE(reports[0].starts_with("エラー：文字列の展開結果が大きくなりすぎた")) << reports[0];
    Reports();  // the test's own compile
  }
  // Planted: the store's compile run again on what the source's made stops
  // again, which would be a second report.
  EXPECT_TRUE(CompileTextCodesWithin({}, Text(2).substr(2), bound - 2).stopped);
  Reports();
}

TEST_F(StringOperationTest, StripRemovesCodeSequences) {
  SetText(2, Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1}) + "red" + Bytes({1, 2, 9}) + "漢,かん]");
  Run(StringLine(STRING_VARIABLE + 1, FROM_VARIABLE | STRIP_CODES, STRING_VARIABLE + 2));
  EXPECT_EQ(Text(1), "red漢");
}

TEST_F(StringOperationTest, OperationsWithoutAnActionOfTheirOwnSetOrAppend) {
  SetText(1, "w");
  Run(StringLine(STRING_VARIABLE + 1, FROM_TEXT | 0xC00, 0, {"x"}));
  EXPECT_EQ(Text(1), "x");
  Run(StringLine(STRING_VARIABLE + 1, FROM_TEXT | 0xF00, 0, {"y"}));
  EXPECT_EQ(Text(1), "xy");
}

}  // namespace
