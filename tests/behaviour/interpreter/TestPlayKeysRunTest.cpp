// The reset key and the screenshot keys in test play, pressed by scripted
// input: a reset goes back to the title with its cause readable by events,
// and a screenshot is a PNG of the drawing size beside the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "behaviour/interpreter/InterpreterGame.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t EQUAL = 2;
constexpr int32_t SV = 9000000;
constexpr int32_t RESTART_KIND = SV + 120;

struct KeyOptions {
  uint8_t allowReset = 1;
  uint8_t allowScreenshot = 1;
};

// The interpreter test game with the key options of the basic data set.
std::string WriteKeyGame(const std::string& name, const Commands& lines, KeyOptions keys) {
  const std::string folder = WriteGame(name, {MakeCommonEvent("keys", AUTORUN, lines)});
  Game_BasicData basic;
  basic.options[BASIC_OPTION_FRAME_RATE] = 60;
  basic.options[BASIC_OPTION_ALLOW_RESET_KEY] = keys.allowReset;
  basic.options[BASIC_OPTION_ALLOW_SCREENSHOT] = keys.allowScreenshot;
  basic.settings[BASIC_SETTING_DATA_VERSION] = 310;
  basic.settings[BASIC_SETTING_EDITOR_VERSION] = 310;
  fixture::DataFileOptions options;
  fixture::WriteFixtureFile(folder, "Data/BasicData/Game.dat", fixture::WriteBasicDataFile(basic, options));
  return folder;
}

GameRun RunTestPlay(const std::string& folder, const std::string& script, int frames) {
  fixture::GameRunOptions options = ScriptedRunOptions(folder, frames, script);
  options.arguments = {"Test_Of_Main"};
  return RunAndReadLog(options, "");
}

std::vector<std::filesystem::path> Screenshots(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ScreenShot_", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// Width and height from a PNG's header chunk; zeros when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  if (!file || header[1] != 'P' || header[12] != 'I') return {0, 0};
  auto word = [&](int at) {
    return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 | uint32_t{header[at + 2]} << 8 |
           uint32_t{header[at + 3]};
  };
  return {word(16), word(20)};
}

TEST(TestPlayKeysRun, ResetKeyGoesBackToTheTitleAndRecordsItsCause) {
  // Each start prints the restart kind; the second start (after F12) ends.
  Commands lines;
  Append(lines, Print(RESTART_KIND));
  lines.push_back(IfNumber(RESTART_KIND, EQUAL, 1));
  lines.push_back(Case(1));
  lines.push_back(Quit(1));
  lines.push_back(BranchEnd());
  lines.push_back(Wait(100));
  lines.push_back(Quit());
  struct Case {
    uint8_t allowReset;
    std::vector<int32_t> printed;
  };
  for (const Case& c : {Case{1, {0, 1}}, Case{0, {0}}}) {
    SCOPED_TRACE(int{c.allowReset});
    const std::string folder = WriteKeyGame("testplay_reset", lines, {c.allowReset, 1});
    const GameRun run = RunTestPlay(folder, "10 F12\n", 300);
    EXPECT_FALSE(run.result.timedOut);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    EXPECT_EQ(LoggedEvents(run.errorLog), c.printed) << run.errorLog;
  }
}

TEST(TestPlayKeysRun, CaptureKeysWriteAPngOfTheScreenBesideTheGame) {
  const Commands lines{Wait(30), Quit()};
  for (const char* key : {"PrintScreen", "ScrollLock", "Pause"}) {
    SCOPED_TRACE(key);
    const std::string folder = WriteKeyGame("testplay_shot", lines, {});
    for (const auto& old : Screenshots(folder)) std::filesystem::remove(old);
    const GameRun run = RunTestPlay(folder, std::string("5 ") + key + "\n", 100);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    const std::vector<std::filesystem::path> shots = Screenshots(folder);
    ASSERT_EQ(shots.size(), 1u);
    const std::string name = shots[0].filename().string();
    EXPECT_EQ(name.size(), std::string("ScreenShot_2024_0305_09_07_03.png").size()) << name;
    EXPECT_EQ(PngSize(shots[0]), (std::pair<uint32_t, uint32_t>{640, 480})) << name;
  }
  // The game may forbid screenshots.
  const std::string folder = WriteKeyGame("testplay_noshot", lines, {1, 0});
  const GameRun run = RunTestPlay(folder, "5 PrintScreen\n", 100);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_TRUE(Screenshots(folder).empty());
}

}  // namespace
