// The download command on the real program against a server of the test's
// own: an event that waits for a text and writes it out, a second download
// refused while one runs, an address that is not http refused, and a
// download still running at the end stopped without leaving a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/HttpTestServer.h"
#include "tests/support/ZipWriter.h"
#include "tools/fixture/GameRunner.h"

namespace {

std::string Description(const std::string& lines) {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Download\"\n    start autorun\n    condition 2000000 == 0\n" +
         lines + "    cmd 175\n  end\nend\n";
}

TEST(DownloadCommandRun, AWaitingEventGetsItsTextAndTheEndStopsARunningDownload) {
  http_test::Server server;
  http_test::Route hello;
  hello.body = "hello from the server";
  server.SetRoute("/hello.txt", hello);
  http_test::Route slow;
  slow.generatedBytes = 50'000'000;
  slow.stallAfter = 100'000;
  server.SetRoute("/slow.bin", slow);
  ASSERT_TRUE(server.Start());

  const std::string folder = fixture::MakeGameFolder("download_command");
  const std::string path = folder + "/game.fixture";
  std::ofstream(path) << Description(
      // Wait for the text into S1, then write it out.
      "    cmd 260 2 3000001 0 \"" + server.Url("/hello.txt") +
      "\" \"\"\n"
      "    cmd 122 3000001 0x600 0 \"got.txt\" 0\n"
      // A download that is still running when the game ends; a second one meanwhile is refused.
      "    cmd 260 0 0 0 \"" +
      server.Url("/slow.bin") +
      "\" \"Slow/\"\n"
      "    cmd 260 0 0 0 \"" +
      server.Url("/hello.txt") +
      "\" \"Again/\"\n"
      // Only http and https addresses go to the browser.
      "    cmd 260 0 -1 0 \"file:///etc/passwd\" \"\"\n"
      // Wait a few frames so that the slow one is under way.
      "    cmd 180 10\n");
  const std::string command = std::string(MAKE_FIXTURE_BINARY) + " '" + path + "' '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", "100000"}, {"GAME_TEST_DISMISS_ERRORS", "1"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "got.txt"), std::string("hello from the server"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Again"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Slow/slow.bin"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find("_tmp"), std::string::npos) << entry.path();
  }
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_NE(log.find("前のインターネット接続が未終了です、以下のURLに接続できませんでした"), std::string::npos) << log;
  EXPECT_NE(log.find("「http://」または「https://」から始まるURL以外を開くことはできません"), std::string::npos) << log;
}

TEST(DownloadCommandRun, DataDownloadedForTheNextStartIsMovedIntoPlaceByIt) {
  // The first run unpacks an archive into the data folder's download folder
  // and restarts; the start moves it into the data folder, where the second
  // run reads it.
  const std::string archiveFolder = fixture::MakeGameFolder("download_data_archive");
  ASSERT_TRUE(zip_test::WriteZip(archiveFolder + "/update.zip", {{"BasicData/marker.txt", "moved"}}));
  http_test::Server server;
  http_test::Route update;
  update.body = fixture::ReadGameFile(archiveFolder, "update.zip").value_or("");
  ASSERT_FALSE(update.body.empty());
  server.SetRoute("/update.zip", update);
  ASSERT_TRUE(server.Start());

  const std::string folder = fixture::MakeGameFolder("download_data");
  const std::string path = folder + "/game.fixture";
  std::ofstream(path) << Description(
      "    cmd 122 3000001 0x500 0 \"Data/BasicData/marker.txt\"\n"
      "    cmd 112 1 3000001 \"moved\"\n"
      "    cmd 401 1\n"
      "    cmd 122 3000001 0x600 0 \"done.txt\" 0 indent 1\n"
      "    cmd 175 indent 1\n"
      "    cmd 499\n"
      "    cmd 260 2 -2 0 \"" +
      server.Url("/update.zip") +
      "\" \"Data/_NetDownloadData/\"\n"
      "    cmd 1001\n");
  const std::string command = std::string(MAKE_FIXTURE_BINARY) + " '" + path + "' '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", "100000"}, {"GAME_TEST_DISMISS_ERRORS", "1"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "done.txt"), std::string("moved"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Data/_NetDownloadData/BasicData/marker.txt"));
}

}  // namespace
