// The real program on a game folder written by make_fixture: a common event
// builds a text with string operations, writes it to a file and quits; a
// write outside the game folder writes nothing and is reported in the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

fixture::GameRunResult RunGame(const std::string& folder, std::vector<std::string> arguments = {}) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 30);
  options.arguments = std::move(arguments);
  return fixture::RunGame(options);
}

// Japanese messages, a start map and position, 100 normal variables, and one common event that runs
// at the start: lines, then the end of the game.
std::string Description(const std::string& lines) { return AutorunGameDescription("Strings", lines); }

const std::string OUTSIDE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

TEST(StringFileRun, BuiltTextIsWrittenWithCrLfAndAMark) {
  const std::string folder = MakeDescribedGame(
      "strings_write", Description(
                           // S1 = "Hello", then a line feed; V1 = 7.
                           "    cmd 122 3000001 0 0 \"Hello\"\n"
                           "    cmd 122 3000001 0x100 0 \"\\n\"\n"
                           "    cmd 121 2000001 7 0 0xC\n"
                           // S2 = "Line2 " + V1 + a backslash, appended to S1 from the variable.
                           "    cmd 122 3000002 0 0 \"Line2 \\\\v[1]\\\\\\\\\"\n"
                           "    cmd 122 3000001 0x101 3000002\n"
                           // "Hello" becomes "Hi"; a line "end" follows.
                           "    cmd 122 3000001 0x900 0 \"Hello\" \"Hi\"\n"
                           "    cmd 122 3000001 0x100 0 \"\\nend\"\n"
                           // Cut the first line of S1 into S3: S3 "Hi", S1 keeps the rest.
                           "    cmd 122 3000003 0x301 3000001\n"
                           "    cmd 122 3000003 0x100 0 \"\\n\"\n"
                           "    cmd 122 3000003 0x101 3000001\n"
                           // S3 into a file with a byte-order mark; a second file from S1 without one.
                           "    cmd 122 3000003 0x600 0 \"Out\\\\strings.txt\" 1\n"
                           "    cmd 122 3000001 0x600 0 \"Out/rest.txt\" 0\n"));
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/strings.txt"), std::string("\xEF\xBB\xBF"
                                                                          "Hi\r\nLine2 7\\\r\nend"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/rest.txt"), std::string("Line2 7\\\r\nend"));
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
}

TEST(StringFileRun, AWriteOutsideTheGameFolderWritesNothingAndIsReported) {
  const std::string outside =
      (std::filesystem::temp_directory_path() / ("strings_outside_" + std::to_string(getpid()) + ".txt")).string();
  std::filesystem::remove(outside);
  const std::string folder =
      MakeDescribedGame("strings_refused", Description("    cmd 122 3000001 0 0 \"secret\"\n"
                                                       "    cmd 122 3000001 0x600 0 \"" +
                                                       outside +
                                                       "\"\n"
                                                       "    cmd 122 3000001 0x600 0 \"../escaped.txt\"\n"
                                                       "    cmd 122 3000001 0x600 0 \"kept.txt\"\n"));
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "escaped.txt"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "kept.txt"), std::string("secret"));
  // One report: the message, the refused name and where it happened. The
  // name with ".." is refused without a report outside test play.
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or(""),
            OUTSIDE + "\r\n" + outside + "\r\n処理地点:【コモンEv 0 行 1 】\r\n--------------------\r\n");
}

TEST(StringFileRun, InTestPlayAClimbingNameIsReportedToo) {
  const std::string folder =
      MakeDescribedGame("strings_test_play", Description("    cmd 122 3000001 0 0 \"secret\"\n"
                                                         "    cmd 122 3000001 0x600 0 \"../escaped.txt\"\n"));
  const fixture::GameRunResult run = RunGame(folder, {"Test_Of_Main"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "escaped.txt"));
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_NE(log.find("[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。\r\n" + OUTSIDE),
            std::string::npos)
      << log;
}

}  // namespace
