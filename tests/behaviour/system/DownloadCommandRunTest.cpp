// The download command on the real program against a server of the test's
// own: an event that waits for a text and writes it out, a second download
// refused while one runs, an address that is not http refused, and a
// download still running at the end stopped without leaving a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/GameRuns.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ZipWriter.h"
#include "tools/fixture/GameRunner.h"

namespace {

// Runs the game until it ends itself, on the real clock (the downloads take
// their own time), error boxes dismissed at once.
fixture::GameRunResult RunToTheEnd(const std::string& folder) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", "100000"}, {"GAME_TEST_DISMISS_ERRORS", "1"}};
  return fixture::RunGame(options);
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

  const std::string lines =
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
      "    cmd 180 10\n";
  const std::string folder = MakeDescribedGame("download_command", AutorunGameDescription("Download", lines));
  ASSERT_FALSE(HasFailure());

  const fixture::GameRunResult run = RunToTheEnd(folder);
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

  const std::string lines =
      "    cmd 122 3000001 0x500 0 \"Data/BasicData/marker.txt\"\n"
      "    cmd 112 1 3000001 \"moved\"\n"
      "    cmd 401 1\n"
      "    cmd 122 3000001 0x600 0 \"done.txt\" 0 indent 1\n"
      "    cmd 175 indent 1\n"
      "    cmd 499\n"
      "    cmd 260 2 -2 0 \"" +
      server.Url("/update.zip") +
      "\" \"Data/_NetDownloadData/\"\n"
      "    cmd 1001\n";
  const std::string folder = MakeDescribedGame("download_data", AutorunGameDescription("Download", lines));
  ASSERT_FALSE(HasFailure());

  const fixture::GameRunResult run = RunToTheEnd(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "done.txt"), std::string("moved"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Data/_NetDownloadData/BasicData/marker.txt"));
}

}  // namespace
