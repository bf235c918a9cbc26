// A close request (here SIGTERM) during a frame that does not end by itself
// ends the program once the frame has run long: an auto-run page started
// again at every step, each start storing a text of a megabyte, and one run
// looping over such stores. The count of the reports a line held back in the
// frame reaches the error log first. The same frame without the request holds
// the program, so its end is the request's work.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

// Only guards against a hang: the ending itself is prompt.
constexpr int HANG_GUARD_MS = 120'000;

// At the first start: S0 = a megabyte of text, "started.txt" written. Every
// start stores S0 into S1.
std::string StartLines() {
  std::string lines =
      "    cmd 112 1 3000002 \"\"\n"
      "    cmd 401 1\n"
      "    cmd 122 3000000 0 0 \"0123456789abcdef\" indent 1\n";
  for (int i = 0; i < 16; ++i) lines += "    cmd 122 3000000 0x101 3000000 indent 1\n";
  lines +=
      "    cmd 122 3000002 0 0 \"x\" indent 1\n"
      "    cmd 122 3000002 0x600 0 \"started.txt\" 0 indent 1\n"
      "    cmd 499\n";
  return lines;
}

// The page stores, skips 1,000 lines by a branch and stops, to be started
// again at once.
std::string RestartedPageLines() {
  std::string lines = StartLines() +
                      "    cmd 122 3000001 1 3000000\n"
                      "    cmd 112 1 3000002 \"never\"\n"
                      "    cmd 401 1\n";
  for (int i = 0; i < 1000; ++i) lines += "    cmd 121 2000001 1 0 0x100 indent 1\n";
  return lines + "    cmd 499\n    cmd 172\n";
}

// One run that stores over and over.
std::string StoreLoopLines() {
  return StartLines() +
         "    cmd 170\n"
         "    cmd 122 3000001 1 3000000 indent 1\n"
         "    cmd 498\n";
}

// Ten refused stores on each of two lines (three shown, seven held back as the
// line's count), then the store loop in the same frame.
std::string HeldReportsThenStoreLoopLines() {
  return "    cmd 179 10\n"
         "    cmd 121 1500000 1 0 0xC indent 1\n"
         "    cmd 121 1500000 1 0 0xC indent 1\n"
         "    cmd 498\n" +
         StoreLoopLines();
}

fixture::GameRunOptions LongRunOptions(const std::string& folder, int timeoutMs) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 1'000'000);
  options.timeoutMs = timeoutMs;
  return options;
}

TEST(CloseRequestRun, ATerminationDuringAFrameOfRepeatedWorkEndsTheProgram) {
  const struct {
    const char* name;
    std::string lines;
  } cases[] = {{"close_restarted_page", RestartedPageLines()}, {"close_store_loop", StoreLoopLines()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeDescribedGame(c.name, AutorunGameDescription("Runaway", c.lines));
    fixture::GameRunResult run;
    ASSERT_NO_FATAL_FAILURE(RunUntilSignal(LongRunOptions(folder, HANG_GUARD_MS), "started.txt", SIGTERM, &run));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
  }
}

// The request cuts the frame of two lines that held reports back: both
// counts reach the error log before the run ends, as at a quit.
TEST(CloseRequestRun, TheCutFrameGivesItsHeldReportCountFirst) {
  const std::string folder =
      MakeDescribedGame("close_held_reports", AutorunGameDescription("Runaway", HeldReportsThenStoreLoopLines()));
  fixture::GameRunResult run;
  ASSERT_NO_FATAL_FAILURE(RunUntilSignal(LongRunOptions(folder, HANG_GUARD_MS), "started.txt", SIGTERM, &run));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const auto shown = [](int line) {
    return "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません\r\n処理地点:【コモンEv 0 行 " +
           std::to_string(line) + " 】\r\n\r\n--------------------\r\n";
  };
  const auto counted = [](int line) {
    return "この行のエラーのうち、表示しなかったもの\r\n処理地点:【コモンEv 0 行 " + std::to_string(line) +
           " 】\r\n7\r\n--------------------\r\n";
  };
  const std::string firstThreeOfEach = shown(1) + shown(2) + shown(1) + shown(2) + shown(1) + shown(2);
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game_ErrorLog.txt"), firstThreeOfEach + counted(1) + counted(2));
}

// The planted case: without the request the same frame holds the program
// until it is killed.
TEST(CloseRequestRun, WithoutTheRequestTheFrameHoldsTheProgram) {
  const std::string folder = MakeDescribedGame("close_not_asked", AutorunGameDescription("Runaway", StoreLoopLines()));
  fixture::GameProcess process;
  ASSERT_TRUE(process.Start(LongRunOptions(folder, 15'000)));
  ASSERT_TRUE(process.WaitForFile("started.txt"));
  EXPECT_TRUE(process.Finish().timedOut);
}

}  // namespace
