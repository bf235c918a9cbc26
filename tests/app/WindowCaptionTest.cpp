// The window caption of start-up and the reset point, and the texts and
// rules of the window title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowCaption.h"
#include "app/testplay/TitleTexts.h"
#include "app/testplay/WindowTitle.h"
#include "catalogue/MessageCatalogue.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"

namespace {

// Sets a known title, title suffix and Japanese language, so every caption below is compared as
// exact text; restoreGauge_ puts gCaptionHasGauge back after each test, because BuildWindowCaption
// can leave it set.
class CaptionTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    gCaptionHasGauge = false;
    gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
    gBasicData.texts[BASIC_TEXT_TITLE] = "Quest";
    gBasicData.texts[BASIC_TEXT_TITLE_PLUS] = " Ver1";
  }

 private:
  RestoreGlobals<bool> restoreGauge_{gCaptionHasGauge};
};

TEST_F(CaptionTest, PhasesByDataKindAndTemplate) {
  struct Case {
    int32_t utf8;
    const char* captionTemplate;
    const char* testTemplate;
    int32_t phase;
    const char* caption;
  };
  // Each row gives the data's UTF-8 flag, the two templates and the phase; a phase from 0 to 4
  // fills that many of the four squares, so phase 2 gives two filled and two empty.
  const Case cases[] = {
      // Phase -1 takes the test-play template, also outside test play.
      {1, "", "<TITLE>!<TITLE_PLUS>", -1, "Quest! Ver1"},
      {1, "", "", -1, "Quest Ver1 　　　　 F4:画面変更 / F8:情報変更"},
      // Data that is not UTF-8 uses the built-in texts whatever the templates hold.
      {0, "Mine <GUAGE>", "<TITLE>!", -1, "Quest Ver1 　　　　 F4:画面変更 / F8:情報変更"},
      {0, "Mine <GUAGE>", "", 2, "起動中です、初期化処理を行っています ■ ■ □ □ "},
      {1, "", "", 0, "起動中です、初期化処理を行っています □ □ □ □ "},
      {1, "", "", 4, "起動中です、初期化処理を行っています ■ ■ ■ ■ "},
      {1, "<TITLE> [<GUAGE>]", "", 1, "Quest [■ □ □ □ ]"},
      // Without "<GUAGE>" the template shows unchanged but for the title.
      {1, "<TITLE> loading", "", 3, "Quest loading"},
  };
  for (const Case& c : cases) {
    // Cleared for every row, so a gauge seen in an earlier row cannot change the caption of a
    // later one.
    gCaptionHasGauge = false;
    gBasicData.textIsUtf8 = c.utf8;
    gBasicData.texts[BASIC_TEXT_CAPTION_TEMPLATE] = c.captionTemplate;
    gBasicData.texts[BASIC_TEXT_TEST_CAPTION_TEMPLATE] = c.testTemplate;
    EXPECT_EQ(BuildWindowCaption(c.phase), c.caption) << c.captionTemplate << " phase " << c.phase;
  }
}

TEST_F(CaptionTest, GaugeOnceSeenReplacesLaterTemplatesAndFollowsTheLanguage) {
  gBasicData.textIsUtf8 = 1;
  EXPECT_EQ(BuildWindowCaption(0), "起動中です、初期化処理を行っています □ □ □ □ ");
  // The flag stays: a later template with the tag gets squares too.
  gBasicData.texts[BASIC_TEXT_CAPTION_TEMPLATE] = "<GUAGE>";
  EXPECT_EQ(BuildWindowCaption(3), "■ ■ ■ □ ");
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  // In English each step is one character: phase 1 gives one slash and three bars, and phase 4
  // gives four slashes.
  EXPECT_EQ(BuildWindowCaption(1), "/|||");
  gBasicData.texts[BASIC_TEXT_CAPTION_TEMPLATE].clear();
  EXPECT_EQ(BuildWindowCaption(4), "Starting up, initializing system ////");
}

TEST_F(CaptionTest, SetWindowCaptionSetsTheTitle) {
  gBasicData.textIsUtf8 = 1;
  gBasicData.texts[BASIC_TEXT_CAPTION_TEMPLATE] = "<TITLE> <GUAGE>";
  // SetWindowCaption builds the same text as BuildWindowCaption(2) would and passes it to the
  // platform window, whose title is read back here.
  SetWindowCaption(2);
  EXPECT_EQ(PlatformGetWindowTitle(), "Quest ■ ■ □ □ ");
}

TEST(TitleTexts, PlayClockOfReplayFrames) {
  // A frame count becomes hours, minutes and seconds at 216000 frames an hour, and leftover frames
  // are dropped.
  EXPECT_EQ(FormatPlayClock(0), "00:00:00");
  // Two hours, five minutes, seven seconds and 59 frames show as 02:05:07. Hours are not capped at
  // two digits. The unsigned maximum of 4294967295 frames is 71582788 seconds, which is 19884
  // hours, 6 minutes and 28 seconds.
  EXPECT_EQ(FormatPlayClock(216000 * 2 + 3600 * 5 + 60 * 7 + 59), "02:05:07");
  EXPECT_EQ(FormatPlayClock(216000 * 100 + 59), "100:00:00");
  // The counter is read unsigned.
  EXPECT_EQ(FormatPlayClock(static_cast<uint32_t>(-1)), "19884:06:28");
}

TEST(TitleTexts, UpdateTimeBarForSeveralTimes) {
  const RestoreGlobals restore(gMessageLanguage);
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  struct Case {
    int64_t us;
    const char* text;
  };
  // Milliseconds are truncated (999us shows 0.9ms). Each whole millisecond adds one bar up to ten,
  // longer times add squares and then stars, and the total never passes 21 marks.
  const Case cases[] = {
      {0, "0.0ms"},
      {999, "0.9ms"},
      {3'050, "3.0ms|||"},
      {9'999, "9.9ms|||||||||"},
      {14'730, "14.7ms||||||||||■"},
      {26'000, "26.0ms||||||||||■■■■■"},
      {31'000, "31.0ms||||||||||■■■■■★"},
      // At most 21 marks, however long the update took.
      {100'000, "100.0ms||||||||||■■■■■★★★★★★"},
      {10'000'000, "10000.0ms||||||||||■■■■■★★★★★★"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUpdateTimeBar(c.us), c.text) << c.us;
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  // English swaps the square and star marks for @ and *, and the digits and bars stay the same.
  EXPECT_EQ(FormatUpdateTimeBar(31'000), "31.0ms||||||||||@@@@@*");
}

TEST(TitleTexts, FrameRateCaptionInBothLanguages) {
  FrameRateCaptionValues v;
  v.drawnRate = 60;
  v.drawUs = 3'250;
  v.skipLevel = 1;
  v.measuredRate = 59;
  v.mouseX = 301;
  v.mouseY = 100;
  v.screenScale = 2;
  v.imageCount = 42;
  v.steps = 12'345;
  v.updateUs = 2'100;
  const RestoreGlobals restore(gMessageLanguage);
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  // The mouse position is divided by the screen scale, so 301 becomes 150. Skip level 1 shows x2,
  // 12345 steps show as 12.3k, and both times are truncated to one decimal.
  EXPECT_EQ(BuildFrameRateCaption(v), "FPS[描画60=3.2ms<Skipx2>/内部59]ﾏｳｽX150 Y50/ｽﾌﾟﾗｲﾄ42枚 [(12.3k)Ev処理]=2.1ms||");
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  // Skip level 7 shows x3 at scale 1, and the mouse position is left undivided.
  v.skipLevel = 7;
  v.screenScale = 1;
  EXPECT_EQ(BuildFrameRateCaption(v),
            "FPS[Screen60=3.2ms<Skipx3>/Inner59]MouseX301 Y100/Sprite42 [(12.3k)Ev time]=2.1ms||");
}

TEST(TitleTexts, InfoCaptionWithAndWithoutTheCursorLock) {
  const RestoreGlobals restore(gMessageLanguage);
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  // The third argument picks the spec and smoothness text from 0 to 2. The fourth adds the F9
  // cursor-lock part, and the fifth chooses ON or OFF there.
  EXPECT_EQ(BuildInfoCaption(60, 61, 0, false, false),
            "[描画FPS60/内部FPS61] [高スペック用/なめらか(F5で変更)]　 F8:情報変更");
  EXPECT_EQ(BuildInfoCaption(30, 60, 1, true, true),
            "[描画FPS30/内部FPS60] [中スペック用/ノーマル(F5で変更)]　 F8:情報変更 / F9:カーソルロック[ON]");
  EXPECT_EQ(BuildInfoCaption(15, 60, 2, true, false),
            "[描画FPS15/内部FPS60] [低スペック用/ガクガク(F5で変更)]　 F8:情報変更 / F9:カーソルロック[OFF]");
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  // The English texts are only checked for not falling back to the catalogue's error placeholder.
  EXPECT_EQ(BuildInfoCaption(60, 61, 0, false, false).find("<ERROR STRING>"), std::string::npos);
  EXPECT_EQ(BuildInfoCaption(60, 61, 2, true, true).find("<ERROR STRING>"), std::string::npos);
}

// The title's rules, followed through the titles set.
class WindowTitleRules : public CaptionTest {
 protected:
  // The title module's remembered state is cleared both here and in TearDown, so what one test
  // last set cannot suppress or force a title in the next test.
  void SetUp() override {
    CaptionTest::SetUp();
    ResetWindowTitleState();
    // One log per process: CTest runs the tests of this fixture side by side.
    logPath_ =
        (std::filesystem::temp_directory_path() / ("caption_title_log_" + std::to_string(getpid()) + ".txt")).string();
    // Clears a log left by an earlier run with the same process id before the platform starts
    // appending titles to it.
    std::filesystem::remove(logPath_);
    PlatformTestSettings settings;
    settings.virtualClock = true;
    settings.titleLogPath = logPath_;
    // With a title log set, each title the platform sets becomes one line of that file, and the
    // tests count these lines.
    PlatformSetTestSettings(settings);
  }
  void TearDown() override {
    std::filesystem::remove(logPath_);
    ResetWindowTitleState();
    CaptionTest::TearDown();
  }
  // An absent log reads as no lines, which means no title was set.
  std::vector<std::string> Titles() const {
    std::ifstream in(logPath_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string logPath_;

 private:
  RestoreTestSettings restoreSettings_;
};

TEST_F(WindowTitleRules, GameCaptionRebuiltOnRequestWithTheSuffix) {
  gTestPlay = 0;
  // A rebuild request sets the game caption once and then switches the mode to the plain game
  // caption, so later updates in that mode set nothing new.
  gSceneState.requests.titleMode = TITLE_MODE_REBUILD_CAPTION;
  gSystem.systemTextLong = " - chapter 2";
  UpdateWindowTitle();
  EXPECT_EQ(gSceneState.requests.titleMode, TITLE_MODE_GAME_CAPTION);
  UpdateWindowTitle();
  UpdateWindowTitle();
  const std::vector<std::string> titles = Titles();
  ASSERT_EQ(titles.size(), 1u);
  // The built-in caption, used because both templates are empty, is followed by the system's long
  // text as the suffix.
  EXPECT_EQ(titles[0], "Quest Ver1 　　　　 F4:画面変更 / F8:情報変更 - chapter 2");
  // Any other mode leaves the caption alone.
  gSceneState.requests.titleMode = -1;
  UpdateWindowTitle();
  EXPECT_EQ(Titles().size(), 1u);
}

TEST_F(WindowTitleRules, InfoCaptionOutsideTestPlayIsSetOnlyWhenAValueChanges) {
  gTestPlay = 0;
  gSceneState.requests.titleMode = TITLE_MODE_INFO_CAPTION;
  // Ten updates with unchanged values set the info caption only once.
  for (int i = 0; i < 10; ++i) UpdateWindowTitle();
  EXPECT_EQ(Titles().size(), 1u);
  // Changing the skip level changes the info text, so the next update sets the title again and the
  // one after it does not.
  gSystem.frameSkipLevel = 2;
  UpdateWindowTitle();
  UpdateWindowTitle();
  const std::vector<std::string> titles = Titles();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_NE(titles[1].find("低スペック用/ガクガク"), std::string::npos) << titles[1];
  // Back to the game's caption on the mode change.
  gSceneState.requests.titleMode = TITLE_MODE_GAME_CAPTION;
  UpdateWindowTitle();
  EXPECT_EQ(Titles().size(), 3u);
}

TEST_F(WindowTitleRules, FrameRateCaptionInTestPlayEveryFifthFrame) {
  // In test play the info mode shows the frame-rate caption instead of the info caption, refreshed
  // only on some frames: twelve updates set it twice.
  gTestPlay = 1;
  gSceneState.requests.titleMode = TITLE_MODE_INFO_CAPTION;
  // This stored update time is what the title's bar shows; it matches the 14.7ms case of
  // FormatUpdateTimeBar.
  gSceneState.timings.updateTimeUs[3] = 14'730;
  for (int i = 0; i < 12; ++i) UpdateWindowTitle();
  const std::vector<std::string> titles = Titles();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].rfind("FPS[描画0=", 0), 0u) << titles[0];
  EXPECT_NE(titles[0].find("=14.7ms||||||||||■"), std::string::npos) << titles[0];
}

}  // namespace
