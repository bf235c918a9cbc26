// System values and strings read and written by events of the real program:
// the frame counter and play time on the virtual clock, the calendar, the
// settings that reach Game.ini at shutdown and the restart kind.
#include <gtest/gtest.h>

#include <ctime>

#include "behaviour/interpreter/InterpreterGame.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t EQUAL = 2;
constexpr int32_t SV = 9000000;
constexpr int32_t SS = 9900000;

Game_EventCommand SetText(int32_t destination, const std::string& text) {
  return Line(122, {destination, 0}, 0, {text});
}

}  // namespace

TEST(SystemValueRun, FrameCounterAndPlayTimeFollowTheFrames) {
  // At 60 frames a second, a wait of 150 frames lies between the two reads:
  // the counter moves by 150 and the play clock by two and a half seconds.
  Commands lines;
  Append(lines, Print(SV + 28));
  Append(lines, Print(SV + 29));
  lines.push_back(Wait(150));
  Append(lines, Print(SV + 28));
  Append(lines, Print(SV + 29));
  Append(lines, Print(SV + 30));
  lines.push_back(Quit());
  const GameRun run = RunFrames(WriteGame("sysval_frames", {MakeCommonEvent("frames", AUTORUN, lines)}), 400);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  const std::vector<int32_t> printed = LoggedEvents(run.errorLog);
  ASSERT_EQ(printed.size(), 5u) << run.errorLog;
  EXPECT_EQ(printed[2] - printed[0], 150);
  EXPECT_EQ(printed[3] - printed[1], 2);
  EXPECT_GE(printed[4], 400);
  EXPECT_LE(printed[4], 600);
}

TEST(SystemValueRun, ClockValuesAreTheDate) {
  Commands lines{SetLiteral(SV + 75, 1)};
  for (int32_t n = 77; n <= 82; ++n) Append(lines, Print(SV + n));
  lines.push_back(Quit());
  const std::time_t before = std::time(nullptr);
  const GameRun run = RunFrames(WriteGame("sysval_clock", {MakeCommonEvent("clock", AUTORUN, lines)}), 30);
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  const std::vector<int32_t> printed = LoggedEvents(run.errorLog);
  ASSERT_EQ(printed.size(), 6u) << run.errorLog;
  std::tm date{};
  date.tm_year = printed[0] - 1900;
  date.tm_mon = printed[1] - 1;
  date.tm_mday = printed[2];
  date.tm_hour = printed[3];
  date.tm_min = printed[4];
  date.tm_sec = printed[5];
  const std::time_t read = timegm(&date);
  SCOPED_TRACE(run.errorLog);
  // Each value reads the clock anew: a minute may turn between two of them.
  EXPECT_GE(read, before - 60);
  EXPECT_LE(read, after);
}

TEST(SystemValueRun, ProxyAndFrameSkipReachGameIniAtShutdown) {
  const Commands lines{SetText(SS + 20, "proxy.example"), SetText(SS + 21, "3128"), SetLiteral(SV + 33, 2), Quit()};
  const std::string folder = WriteGame("sysval_ini", {MakeCommonEvent("ini", AUTORUN, lines)});
  const GameRun run = RunFrames(folder, 30);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  const std::string ini = fixture::ReadGameFile(folder, "Game.ini").value_or("");
  EXPECT_NE(ini.find("Proxy=proxy.example"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ProxyPort=3128"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos) << ini;
}

TEST(SystemValueRun, RestartKindAfterAReturnToTitle) {
  // The first start reads 0 and returns to the title; the second reads 2 and ends.
  Commands lines;
  Append(lines, Print(SV + 120));
  lines.push_back(IfNumber(SV + 120, EQUAL, 2));
  lines.push_back(Case(1));
  lines.push_back(Quit(1));
  lines.push_back(BranchEnd());
  lines.push_back(ReturnToTitle());
  const GameRun run = RunFrames(WriteGame("sysval_restart", {MakeCommonEvent("restart", AUTORUN, lines)}), 30);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{0, 2}));
}
