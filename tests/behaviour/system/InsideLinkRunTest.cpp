// Links that stay inside the game folder are followed by the real program:
// the basic data through a folder link, a picture that is a link to another
// file of the game, an event's text read and written through a folder link.
// So is a link that names its target from the system's root where that
// target lies inside. A link that leads outside stays refused: an event's path through it gets
// the outside-the-folder report, and the runtime's own read of the basic
// data through it says on standard error which link leads out, beside its
// missing-file report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string OUTSIDE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The basic data moved to Store/ and reached through the link
// Data/BasicData, which climbs with "..".
std::string GameWithLinkedBasicData(const std::string& name, const std::string& lines, const fs::path& target) {
  const std::string description =
      AutorunGameDescription("Links", lines) + "image Store/pic.png 4 4\n  cells 2 2\nend\n";
  const std::string folder = MakeDescribedGame(name, description);
  fs::create_directories(fs::path(folder) / "Store");
  fs::rename(fs::path(folder) / "Data/BasicData", fs::path(folder) / "Store/BasicData");
  fs::create_directory_symlink(target, fs::path(folder) / "Data/BasicData");
  return folder;
}

TEST(InsideLinkRun, LinksThatStayInsideAreFollowedAndOnesThatLeaveAreRefused) {
  const std::string lines =
      "    cmd 150 0 1 0 1 1 1 255 0 0 100 0 \"linked.png\"\n"
      "    cmd 150 0 2 0 1 1 1 255 0 0 100 0 \"leaving.png\"\n"
      "    cmd 122 3000001 0x500 0 \"Texts/note.txt\"\n"
      "    cmd 122 3000001 0x600 0 \"Texts/copy.txt\" 0\n"
      "    cmd 122 3000001 0x600 0 \"result.txt\" 0\n";
  const std::string folder = GameWithLinkedBasicData("inside_links", lines, "../Store/BasicData");
  const fixture::TempFolder outside("inside_links_outside");
  outside.Write("pic.png", "no picture");
  const fs::path game(folder);
  fs::create_symlink("../Store/pic.png", game / "Data/linked.png");
  fs::create_symlink(outside / "pic.png", game / "Data/leaving.png");
  fs::create_directories(game / "Store/Texts");
  fs::create_directory_symlink("Store/Texts", game / "Texts");
  { std::ofstream(game / "Store/Texts/note.txt", std::ios::binary) << "inside note"; }

  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "result.txt"), std::string("inside note"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "Store/Texts/copy.txt"), std::string("inside note"));
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_EQ(log.find("linked.png"), std::string::npos) << log;
  // The one refusal is the leaving picture's, with the event's own text.
  EXPECT_EQ(CountOf(log, OUTSIDE), 1) << log;
  EXPECT_NE(log.find("leaving.png"), std::string::npos) << log;
}

TEST(InsideLinkRun, TheBasicDataThroughALinkNamedFromTheSystemsRootIsRead) {
  const fs::path game = GameWithLinkedBasicData("absolute_basic_data", "", "../Store/BasicData");
  fs::remove(game / "Data/BasicData");
  fs::create_directory_symlink(fs::absolute(game / "Store/BasicData"), game / "Data/BasicData");

  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(game.string(), 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("leads outside the game folder"), std::string::npos) << run.err;
}

TEST(InsideLinkRun, TheBasicDataThroughALinkThatLeavesIsNamedBesideItsReport) {
  const fixture::TempFolder outside("basic_data_outside");
  const std::string folder = GameWithLinkedBasicData("outside_basic_data", "", outside / "BasicData");
  fs::rename(fs::path(folder) / "Store/BasicData", outside / "BasicData");

  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_TRUE(run.err.find("Cannot find the basic data") != std::string::npos ||
              run.err.find("基本情報データ") != std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Game: Data/BasicData is a link that leads outside the game folder"), std::string::npos)
      << run.err;
}

}  // namespace
