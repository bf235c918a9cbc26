/*
 * Checks how command-line words are read into options and how the screen geometry follows the
 * basic data's screen settings.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/ScreenGeometry.h"

namespace {

TEST(CommandLine, ReadsTheWordsItKnows) {
  struct Case {
    std::vector<std::string> words;
    bool testPlay;
    std::string dataFolder;
    bool debugWindow;
  } cases[] = {
      {{}, false, "Data/", false},
      {{"Test_Of_Main", "-f", "MyData"}, true, "MyData/", false},
      {{"-f", "A", "-f", "B"}, false, "B/", false},
      {{"-f"}, false, "Data/", false},
      {{"-f", "Other/"}, false, "Other/", false},
      {{"test_of_main", "Use_Debug_Window"}, false, "Data/", true},
      {{"-f", "My Data"}, false, "My Data/", false},
  };
  // The cases show that Test_Of_Main matches only in that exact case. A later -f replaces an
  // earlier one, a bare -f keeps Data/, and a slash is added only when missing.
  for (const Case& c : cases) {
    const CommandLineOptions options = ReadCommandLine(c.words);
    const std::string shown = JoinCommandLine(c.words);
    EXPECT_EQ(options.testPlay, c.testPlay) << shown;
    EXPECT_EQ(options.dataFolderName, c.dataFolder) << shown;
    EXPECT_EQ(options.useDebugWindow, c.debugWindow) << shown;
  }
}

// A word at index 40 is past the read limit, while one at index 39 counts; of 60 raw arguments, 50
// words are kept.
TEST(CommandLine, OnlyTheFirstFortyWordsCountAndFiftyAreKept) {
  std::vector<std::string> words(40, "x");
  words.push_back("Test_Of_Main");
  EXPECT_FALSE(ReadCommandLine(words).testPlay);
  words[39] = "Test_Of_Main";
  EXPECT_TRUE(ReadCommandLine(words).testPlay);

  std::vector<const char*> argv(60, "w");
  EXPECT_EQ(CommandLineWords(static_cast<int>(argv.size()), argv.data()).size(), 50u);
}

TEST(ScreenGeometry, FollowsTheBasicData) {
  struct Case {
    BasicScreenSettings basic;
    int32_t scale, chip, width, height, ticks;
  } cases[] = {
      {{32, 60, 0, 1, 640, 480}, 1, 32, 640, 480, 1},  {{16, 30, 1, 1, 320, 240}, 2, 16, 640, 480, 2},
      {{48, 20, 0, 2, 320, 240}, 2, 48, 640, 480, 3},  {{24, 15, 1, 1, 800, 600}, 1, 32, 800, 600, 4},
      {{40, 45, 0, 0, 640, 480}, 1, 40, 640, 480, 1},  {{32, 0, 0, -3, 640, 480}, 1, 32, 640, 480, 60},
      {{32, 120, 0, 1, 640, 480}, 1, 32, 640, 480, 1}, {{32, -5, 0, 1, 640, 480}, 1, 32, 640, 480, 60},
  };
  // The frame rate sets the ticks: 60 gives 1, 30 gives 2, 20 gives 3, 15 gives 4, 45 and 120 give
  // 1, and 0 or a negative rate gives 60.
  for (const Case& c : cases) {
    const ScreenGeometry g = ComputeScreenGeometry(c.basic, 32);
    EXPECT_EQ(g.screenScale, c.scale) << c.basic.frameRate;
    EXPECT_EQ(g.chipSize, c.chip) << c.basic.chipSize;
    EXPECT_EQ(g.screenWidth, c.width);
    EXPECT_EQ(g.screenHeight, c.height);
    EXPECT_EQ(g.frameTicks, c.ticks) << c.basic.frameRate;
  }
}

}  // namespace
