// Compiled text turned back into escape text and plain text, searched, and
// upgraded from the older sequence form; damaged sequences read as bytes.
#include "presentation/compiled_text/CompiledTextSupport.h"

namespace {

TEST_F(CompiledTextTest, EscapeTextComesBackFromCompiledText) {
  gScreenWidth = 640;
  const struct {
    const char* source;
    std::string restored;
  } cases[] = {
      // Every escape without a number is spelled back as written.
      {"a\\Eb\\Nc\\r[d,e]\\<\\>\\.\\!\\^<L><C><R>\\img[f]\\imgS[g]\\A+\\A-\\sh+\\sh-",
       "a\\Eb\\Nc\\r[d,e]\\<\\>\\.\\!\\^<L><C><R>\\img[f]\\imgS[g]\\A+\\A-\\sh+\\sh-"},
      // A backslash code becomes one backslash.
      {"\\\\x\\n", "\\x\\n"},
      // Sizes, icons and positions go.
      {"1\\f[9]2\\m[9]3\\i[9]4\\mx[9]5\\my[9]6\\ax[9]7\\ay[9]8\\iS[9]9\\cE[9]a\\wE[2]b\\cS[9]c\\isize[9]d\\bx[9]e"
       "\\f+[9]f",
       "123456789abcdef"},
      // Colour, letter spacing, speed, face and line spacing stay sequences.
      {"\\c[2]\\-[1]\\sp[2]\\font[1]\\space[1]",
       Bytes({1,    6,    2,    0x0E, 0x0E, 0x10, 1,  1,    3, 7, 0x79, 1,  6,    12,
              0x0E, 0x0E, 0x10, 1,    1,    4,    17, 0x0F, 1, 1, 4,    18, 0x1D, 0x37})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(RestoreEscapeText(Compile(c.source))), Hex(c.restored)) << c.source;
  }
  EXPECT_EQ(RestoreEscapeTextKeepNewlines(Compile("a\\.\r\nb\n")), "a\\.\\nb\\n");
}

TEST_F(CompiledTextTest, UnknownAndDamagedSequencesSurviveRestoring) {
  // Codes without a spelling stay; a lead byte without a whole sequence is a
  // byte; the text after them is restored as usual.
  const std::string unknown = Bytes({1, 2, 8, 1, 5, 28, 0x20, 0x20, 0x20});
  EXPECT_EQ(Hex(RestoreEscapeText(unknown + Bytes({1, 2, 5}))), Hex(unknown + "\\E"));
  const std::string cut = Bytes({'x', 1, 2, 5, 1, 6, 2, 0x0E});
  EXPECT_EQ(Hex(RestoreEscapeText(cut)), Hex(Bytes({'x', '\\', 'E', 1, 6, 2, 0x0E})));
  EXPECT_EQ(Hex(RestoreEscapeText(Bytes({1}))), Hex(Bytes({1})));
  EXPECT_EQ(Hex(RestoreEscapeText(Bytes({1, 0x40, 5}))), Hex(Bytes({1, 0x40, 5})));
}

TEST_F(CompiledTextTest, BackslashCodesDecodeToBackslashes) {
  const std::string color = Bytes({1, 6, 2, 0x0E, 0x0E, 0x5C, 1});  // a payload byte "\"
  EXPECT_EQ(Hex(DecodeBackslashCodes(Bytes({1, 2, 1}) + "a\\b" + color + Bytes({1, 2, 1}))),
            Hex("\\a\\b" + color + "\\"));
  EXPECT_EQ(DecodeBackslashCodes("plain"), "plain");
}

TEST_F(CompiledTextTest, SearchesSkipSequencesUnlessTheyLookForOne) {
  const std::string moved = Bytes({1, 5, 24, 0x78, 0x0E, 1, 0x78});  // "\mx[1784]x"
  const std::string spacing = Bytes({1, 4, 18, 0x28, 0x4D});         // "\space[727]": payload "(M"
  const struct {
    std::string text;
    std::string pattern;
    int32_t start;
    int32_t found;
  } cases[] = {
      {moved, "x", 0, 6},
      {moved, Bytes({1, 5, 24}), 0, 0},
      {moved, Bytes({0x78, 0x0E}), 0, -1},
      {moved, "x", 7, -1},
      {"abcabc", "bc", 2, 4},
      {"abc", "", 0, -1},
      {"abc", "c", -1, -1},
      {"abc", "abcd", 0, -1},
      // Long patterns: plain text found after a sequence, none begun inside a payload.
      {spacing + "Mabcd", "Mabc", 0, 5},
      {spacing + "abcd", "(Mab", 0, -1},
      {"x" + spacing + "abcd", "x" + spacing + "ab", 0, 0},
      // A lead byte without a whole sequence is an ordinary byte.
      {Bytes({'a', 1, 9, 'x'}), "x", 0, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInCompiledText(c.text, c.pattern, c.start), c.found) << Hex(c.text) << " / " << Hex(c.pattern);
  }
}

TEST_F(CompiledTextTest, StrippedTextKeepsRubyBaseAndDropsImages) {
  const struct {
    std::string compiled;
    std::string plain;
  } cases[] = {
      {Bytes({1, 2, 9}) + "漢字,かんじ]です", "漢字です"},
      {Bytes({1, 2, 9}) + "no reading", "no reading"},
      {"a" + Bytes({1, 2, 23}) + "pic.png]b" + Bytes({1, 2, 34}) + "c.png]c", "abc"},
      {"a" + Bytes({1, 2, 23}) + "unclosed", "a"},
      {Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1}) + "red" + Bytes({1, 2, 1}) + "x" + Bytes({1}), "redx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripTextCodes(c.compiled), c.plain) << Hex(c.compiled);
  }
}

TEST_F(CompiledTextTest, OlderSequencesAreUpgraded) {
  const struct {
    std::string old;
    std::string current;
  } cases[] = {
      {Bytes({1, 2, 0x0E, 0x0E, 0x10, 1}), Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1})},
      // The older backslash was code 31.
      {Bytes({'a', 1, 31, 'b'}), Bytes({'a', 1, 2, 1, 'b'})},
      {Bytes({1, 5, 1, 17, 0x10, 1}), Bytes({1, 2, 5, 1, 4, 17, 0x10, 1})},
      // A lead byte before a code the older form did not have is passed over.
      {Bytes({1, 8, 'x'}), Bytes({1, 8, 'x'})},
      {"plain", "plain"},
      {Bytes({'z', 1}), Bytes({'z', 1})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(UpgradeTextCodes(c.old)), Hex(c.current)) << Hex(c.old);
  }
}

TEST_F(CompiledTextTest, ScanListsEscapesInOrderAndStepsOverSequences) {
  const std::string text = "\\c[\\v[1]]" + Bytes({1, 5, 39, 0x5C, 0x12, 1}) + "\r<C>\\\\";
  const std::vector<TextEscape> escapes = ScanTextCodes(text, false);
  ASSERT_EQ(escapes.size(), 5u);
  EXPECT_EQ(escapes[0].kind, TextEscapeKind::Color);
  EXPECT_EQ(escapes[1].kind, TextEscapeKind::Variable);
  EXPECT_EQ(escapes[1].position, 3);
  EXPECT_EQ(escapes[2].kind, TextEscapeKind::Delete);
  EXPECT_EQ(escapes[3].kind, TextEscapeKind::AlignCenter);
  EXPECT_EQ(escapes[4].kind, TextEscapeKind::Backslash);
  const std::vector<TextEscape> substitutions = ScanTextCodes(text, true);
  ASSERT_EQ(substitutions.size(), 1u);
  EXPECT_EQ(substitutions[0].kind, TextEscapeKind::Variable);
}

TEST_F(CompiledTextTest, PictureNamesComeFromTheInstalledLookup) {
  SetPictureSourceNameLookup([](int32_t number) { return "pic" + std::to_string(number) + ".png"; });
  EXPECT_EQ(Compile("[\\pic[12]]"), "[pic12.png]");
  EXPECT_EQ(CompileSubstitutions("\\pic[12]"), "\\pic[12]");
  SetPictureSourceNameLookup(nullptr);
  EXPECT_EQ(Compile("\\pic[12]"), "<<NotFound>>");
}

}  // namespace
