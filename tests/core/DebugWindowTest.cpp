// The debug window's text: the tail it shows, the log it saves, and the
// window's life as the runtime drives it (under the dummy video driver the
// window exists and holds its text).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "platform/PlatformDebugWindow.h"
#include "platform/PlatformTest.h"
#include "presentation/CompiledText.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeStateTest.h"
#include "tests/core/CoreTestFolder.h"
#include "tools/fixture/TempFolder.h"

namespace {

// The decoder set in SetUp turns this three-byte code into a backslash, as the tail and log cases
// show; a plain backslash in the text stays as it is.
const std::string BACKSLASH_CODE = "\x01\x02\x01";

// Clearing first makes the debug text hold exactly text; Append alone would add to what earlier
// steps left.
void SetDebugText(const std::string& text) {
  gDebugText.Clear();
  gDebugText.Append(text);
}

class DebugWindowTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    // The decoder of backslash codes is hooked in for each test and set back to none in TearDown.
    SetDebugTextDecoder(DecodeBackslashCodes);
    gDataCharset = 1;
    // The text is emptied and both flags are zeroed, so each test starts with a closed window and
    // no pending change.
    gDebugText.Clear();
    gDebugTextChanged = 0;
    gDebugWindowOpen = 0;
  }
  void TearDown() override {
    // A window that a failed test left open is closed before the decoder is removed.
    if (gDebugWindowOpen != 0) CloseDebugWindow();
    SetDebugTextDecoder(nullptr);
  }
};

TEST_F(DebugWindowTest, TailIsTheLastTwoThousandBytesDecoded) {
  EXPECT_EQ(DebugWindowTail("short\r\nlines\r\n"), "short\r\nlines\r\n");
  // 1500 'a' and 1000 'b' make 2500 bytes; the tail keeps the last 2000, which is 1000 of each.
  std::string text(1500, 'a');
  text += std::string(1000, 'b');
  const std::string tail = DebugWindowTail(text);
  EXPECT_EQ(tail, std::string(1000, 'a') + std::string(1000, 'b'));
  // The backslash code shows as a backslash; a plain one stays.
  EXPECT_EQ(DebugWindowTail("C:" + BACKSLASH_CODE + "dir\\file\r\n"), "C:\\dir\\file\r\n");
  // Shift-JIS text converted for the view; a double-byte character cut by the
  // 2000-byte window still converts.
  const std::string kana = "\x83\x65\x83\x58\x83\x67";  // テスト in code page 932
  EXPECT_EQ(DebugWindowTail(kana), "テスト");
  // Two bytes plus 1999 'x' make 2001 bytes, so the 2000-byte window starts at the second byte of
  // the two-byte character; only the x's at the end are checked, not what that lone byte turns
  // into.
  std::string cut = "\x83\x65";
  cut += std::string(1999, 'x');
  const std::string cutTail = DebugWindowTail(cut);
  EXPECT_TRUE(cutTail.ends_with(std::string(1999, 'x'))) << cutTail.size();
}

TEST_F(DebugWindowTest, LogTextHasSingleLineFeedsForTheWriter) {
  // CR LF and a lone LF both become one LF, and the backslash code is decoded here too.
  EXPECT_EQ(DebugLogText("one\r\ntwo\nthree\r\n"), "one\ntwo\nthree\n");
  EXPECT_EQ(DebugLogText("a" + BACKSLASH_CODE + "b\r\n"), "a\\b\n");
  EXPECT_EQ(DebugLogText(""), "");
}

TEST_F(DebugWindowTest, SavedLogHasCrLfLineEndsInTheGameFolder) {
  CoreTestFolder folder("debug_log");
  const struct {
    std::string text;
    std::string file;
  } cases[] = {
      {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"lone\nfeeds\n", "lone\r\nfeeds\r\n"},
      {"path " + BACKSLASH_CODE + "x\r\n", "path \\x\r\n"},
      {"", ""},
  };
  // Written beside the game whatever the current folder is.
  std::filesystem::create_directories(folder.Path() / "elsewhere");
  // Running from a subfolder shows that the log is written under gGameFolder and not in the
  // current folder.
  std::filesystem::current_path(folder.Path() / "elsewhere");
  for (const auto& c : cases) {
    SetDebugText(c.text);
    // Each case overwrites the previous case's log; an empty debug text still leaves an empty
    // file.
    SaveDebugLog();
    EXPECT_EQ(folder.Read(DEBUG_LOG_NAME), c.file);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "elsewhere" / DEBUG_LOG_NAME));
}

// Only a log that was written is opened and confirmed; one that could not be
// was told in the writer's box. A file marked read-only counts as unwritable
// also for root.
TEST_F(DebugWindowTest, OnlyAWrittenLogIsOpenedAndConfirmed) {
  const RestoreTestSettings restoreSettings;
  // The victim lies outside the game folder, so the link case can show that its text is not
  // overwritten through the planted link.
  const fixture::TempFolder outside("debug_log_outside");
  outside.Write("victim.txt", "outside");
  const std::filesystem::path victim = std::filesystem::path(outside.Path()) / "victim.txt";
  const struct {
    const char* name;
    void (*plant)(const std::filesystem::path& log, const std::filesystem::path& outsideFile);
    bool written;
  } cases[] = {
      {"pipe", [](const auto& log, const auto&) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }, false},
      {"link out", [](const auto& log, const auto& victim) { std::filesystem::create_symlink(victim, log); }, false},
      {"read-only",
       [](const auto& log, const auto&) {
         std::ofstream(log) << "kept";
         std::filesystem::permissions(log, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
       },
       false},
      {"plain", [](const auto& log, const auto&) { std::ofstream(log) << "old"; }, true},
      {"none", [](const auto&, const auto&) {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoreTestFolder folder(std::string("debug_log_") + c.name);
    const std::filesystem::path log = folder.Path() / DEBUG_LOG_NAME;
    ASSERT_NO_FATAL_FAILURE(c.plant(log, victim));
    const std::filesystem::file_status planted = std::filesystem::symlink_status(log);
    // The platform's desktop log is pointed at desktop.txt; after a written log it holds the log's
    // path and a line feed, and otherwise it stays empty.
    PlatformTestSettings settings;
    settings.desktopLogPath = (folder.Path() / "desktop.txt").string();
    PlatformSetTestSettings(settings);
    SetDebugText("line\r\n");
    // With recording on, the confirmation arrives as a recorded report, while a failure's box is
    // expected on stderr as a "MessageBox: " line.
    SetErrorRecording(true);
    testing::internal::CaptureStderr();
    SaveDebugLog();
    const std::string shown = testing::internal::GetCapturedStderr();
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    SetErrorRecording(false);
    EXPECT_EQ(folder.Read("desktop.txt"), c.written ? gGameFolder + DEBUG_LOG_NAME + "\n" : "");
    if (c.written) {
      EXPECT_EQ(folder.Read(DEBUG_LOG_NAME), "line\r\n");
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].message,
                MessageCatalogue::Translate(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"));
      EXPECT_EQ(shown.find("MessageBox: "), std::string::npos) << shown;
    } else {
      EXPECT_TRUE(reports.empty());
      EXPECT_NE(shown.find("MessageBox: "), std::string::npos) << shown;
      // When the log is not written, the planted entry's type and permissions must be unchanged,
      // so it was neither replaced nor made writable; the victim must still hold its text.
      EXPECT_EQ(std::filesystem::symlink_status(log).type(), planted.type());
      EXPECT_EQ(std::filesystem::symlink_status(log).permissions(), planted.permissions());
      std::ifstream in(victim, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
    }
  }
}

TEST_F(DebugWindowTest, OpeningEmptiesTheTextAndTheFrameRefreshShowsItsTail) {
  SetDebugText("from before\r\n");
  // Opening empties the debug text and sets the changed flag, as the checks below expect.
  OpenDebugWindow();
  ASSERT_NE(gDebugWindow, nullptr) << "the dummy video driver makes windows";
  EXPECT_EQ(gDebugWindowOpen, 1);
  EXPECT_TRUE(PlatformIsDebugWindowOpen());
  EXPECT_TRUE(gDebugText.Empty());
  EXPECT_EQ(gDebugTextChanged, 1);

  SetDebugText("first\r\nsecond\r\n");
  // The refresh copies the tail into the platform window and clears the changed flag.
  RefreshDebugWindow();
  EXPECT_EQ(gDebugTextChanged, 0);
  EXPECT_EQ(PlatformGetDebugWindowText(), "first\r\nsecond\r\n");

  // Many lines: the view stands at its last line.
  for (int i = 0; i < 300; ++i) gDebugText.Append("line " + std::to_string(i) + "\r\n");
  RefreshDebugWindow();
  EXPECT_EQ(PlatformGetDebugWindowText().size(), DEBUG_WINDOW_TAIL_BYTES);
  const int32_t bottom = PlatformGetDebugWindowScroll().y;
  EXPECT_GT(bottom, 0);
  gDebugText.Append("one more\r\n");
  RefreshDebugWindow();
  // After one more line the scroll position is not above the earlier bottom, so the view follows
  // the newest line.
  EXPECT_GE(PlatformGetDebugWindowScroll().y, bottom);

  CloseDebugWindow();
  EXPECT_EQ(gDebugWindowOpen, 0);
  EXPECT_FALSE(PlatformIsDebugWindowOpen());
  // Closed: the text keeps growing, refreshes only clear the flag.
  gDebugText.Append("after\r\n");
  // The flag is set by hand so that the refresh has a pending change to clear while the window is
  // closed.
  gDebugTextChanged = 1;
  RefreshDebugWindow();
  EXPECT_EQ(gDebugTextChanged, 0);
  EXPECT_EQ(PlatformGetDebugWindowText(), "");
  // Closing resets gDebugWindowOpen but leaves gDebugWindow non-null.
  EXPECT_NE(gDebugWindow, nullptr);
}

}  // namespace
