// The file and restart commands on the real program: copies, refused
// deletes under the data folder, screenshots at the screen size, and a
// restart that runs the game again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

// Headless run of 30 frames; the qualified call reaches the fixture's RunGame, not this one, so it
// does not recurse.
fixture::GameRunResult RunGame(const std::string& folder) { return fixture::RunGame(HeadlessRunOptions(folder, 30)); }

// A size drawn at scale 1, so the screen is the game size (320 x 240 would be drawn doubled).
constexpr int SCREEN_WIDTH = 800;
// Both the description's screen line and the screenshot size checks use these values, so changing
// one keeps them in step.
constexpr int SCREEN_HEIGHT = 600;

// A game of the given screen size whose one auto-run common event runs the
// lines and then ends the game.
std::string Description(const std::string& lines) {
  // The third argument adds a screen line that sets the game's size in the description.
  return AutorunGameDescription(
      "Files", lines, "  screen " + std::to_string(SCREEN_WIDTH) + " " + std::to_string(SCREEN_HEIGHT) + "\n");
}

void WriteGameFile(const std::string& folder, const std::string& path, const std::string& text) {
  // Parent folders are made first, so nested names such as "Out/existing.txt" can be written into
  // a fresh game folder.
  std::filesystem::create_directories(std::filesystem::path(folder + "/" + path).parent_path());
  std::ofstream(folder + "/" + path, std::ios::binary) << text;
}

// Reads length bytes from at, most significant first; for example, bytes 0x03 0x20 with length 2
// give 0x320 = 800. The caller must keep at + length within the string, and length must be at most
// 4 to fit the result.
uint32_t BigEndian(const std::string& bytes, size_t at, int length) {
  uint32_t value = 0;
  for (int i = 0; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// Width and height from a JPEG's start-of-frame segment.
std::pair<uint32_t, uint32_t> JpegSize(const std::string& bytes) {
  // Starts at 2 to skip the two-byte start-of-image marker. Each pass needs a 0xFF marker byte and
  // at + 9 below the size, so the reads at at + 5 through at + 8 stay in range. A start-of-frame
  // marker from 0xC0 to 0xC3 holds the height at +5 and the width at +7. Any other segment is
  // skipped by 2 plus its stored length; for example, at 2 with length 16 moves to 18. The result
  // is {0, 0} when no frame segment is found.
  size_t at = 2;
  while (at + 9 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
    const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker >= 0xC0 && marker <= 0xC3) return {BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2)};
    at += 2 + BigEndian(bytes, at + 2, 2);
  }
  return {0, 0};
}

// Matched in the error log by search, so other text around them does not matter.
const std::string OUTSIDE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
const std::string IN_DATA = "Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。";

TEST(FileCommandRun, CopyGoesThroughANewFileAndACopyOntoItselfKeepsTheFile) {
  const std::string folder =
      MakeDescribedGame("files_copy", Description("    cmd 1000 1 0 \"Out\"\n"
                                                  "    cmd 1000 2 0 \"source.txt\" \"Out/copy.txt\"\n"
                                                  "    cmd 1000 2 0 \"source.txt\" \"Out\\\\existing.txt\"\n"
                                                  "    cmd 1000 2 0 \"source.txt\" \"SOURCE.TXT\"\n"
                                                  "    cmd 1000 2 0 \"missing.txt\" \"Out/kept.txt\"\n"
                                                  "    cmd 1000 2 0 \"source.txt\" \"../escape.txt\"\n"));
  // Written after MakeDescribedGame, because that call makes the folder these files go into.
  WriteGameFile(folder, "source.txt", "the source");
  WriteGameFile(folder, "Out/existing.txt", "old");
  WriteGameFile(folder, "Out/kept.txt", "keep me");
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/copy.txt"), std::string("the source"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/existing.txt"), std::string("the source"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "source.txt"), std::string("the source"));
  // A failed copy leaves the destination as it was.
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/kept.txt"), std::string("keep me"));
  // The copy to "../escape.txt" is refused, so nothing appears beside the game folder.
  EXPECT_FALSE(std::filesystem::exists(folder + "/../escape.txt"));
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_NE(log.find("ファイルのコピーに失敗しました。"), std::string::npos) << log;
  EXPECT_NE(log.find(OUTSIDE), std::string::npos) << log;
  // A copy goes through a new file first; no name holding ".copy" may be left in Out once the run
  // ends.
  int leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/Out")) {
    leftovers += entry.path().filename().string().find(".copy") != std::string::npos;
  }
  EXPECT_EQ(leftovers, 0);
}

// Four spellings point into Data (slash, backslash, case changes and a doubled slash), and each
// must be refused, giving four refusals in the log. "Sub" is a folder and must survive, and
// "nothing.txt" does not exist.
TEST(FileCommandRun, DeleteRefusesTheDataFolderInEverySpellingAndDeletesElsewhere) {
  const std::string folder = MakeDescribedGame("files_delete", Description("    cmd 1000 3 0 \"Data/a.txt\"\n"
                                                                           "    cmd 1000 3 0 \"data\\\\b.txt\"\n"
                                                                           "    cmd 1000 3 0 \"DATA/c.txt\"\n"
                                                                           "    cmd 1000 3 0 \"Data//a.txt\"\n"
                                                                           "    cmd 1000 3 0 \"free.txt\"\n"
                                                                           "    cmd 1000 3 0 \"Sub\"\n"
                                                                           "    cmd 1000 3 0 \"nothing.txt\"\n"));
  for (const char* name : {"Data/a.txt", "Data/b.txt", "Data/c.txt", "free.txt", "Sub/inside.txt"}) {
    WriteGameFile(folder, name, "x");
  }
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* name : {"Data/a.txt", "Data/b.txt", "Data/c.txt", "Sub/inside.txt"}) {
    EXPECT_TRUE(fixture::ReadGameFile(folder, name).has_value()) << name;
  }
  EXPECT_FALSE(fixture::ReadGameFile(folder, "free.txt").has_value());
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/Sub"));
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  size_t refusals = 0;
  // Searching again from at + 1 counts each occurrence of the message once.
  for (size_t at = log.find(IN_DATA); at != std::string::npos; at = log.find(IN_DATA, at + 1)) ++refusals;
  EXPECT_EQ(refusals, 4u) << log;
}

TEST(FileCommandRun, ScreenshotsAreWrittenAtTheScreenSizeInBothFormats) {
  const std::string folder = MakeDescribedGame("files_shots", Description("    cmd 1000 0 0 \"shot.jpg\"\n"
                                                                          "    cmd 1000 4 0 \"shot.png\"\n"
                                                                          "    cmd 10001 17 \"shot95.jpg\"\n"
                                                                          "    cmd 1000 4 0 \"/tmp/outside.png\"\n"));
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  const std::string png = fixture::ReadGameFile(folder, "shot.png").value_or("");
  // A PNG begins with an 8-byte signature followed by the IHDR chunk's length and type. Its width
  // is therefore at byte 16 and its height at byte 20, which needs at least 24 bytes.
  ASSERT_GE(png.size(), 24u);
  // Byte 0 of the signature is not a letter, so the check starts at byte 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian(png, 16, 4), static_cast<uint32_t>(SCREEN_WIDTH));
  EXPECT_EQ(BigEndian(png, 20, 4), static_cast<uint32_t>(SCREEN_HEIGHT));
  for (const char* name : {"shot.jpg", "shot95.jpg"}) {
    const std::string jpeg = fixture::ReadGameFile(folder, name).value_or("");
    ASSERT_GE(jpeg.size(), 4u) << name;
    EXPECT_EQ(JpegSize(jpeg), std::make_pair(static_cast<uint32_t>(SCREEN_WIDTH), static_cast<uint32_t>(SCREEN_HEIGHT)))
        << name;
  }
  // The absolute path lies outside the game folder, so no screenshot may be written there.
  EXPECT_FALSE(std::filesystem::exists("/tmp/outside.png"));
}

// A destination the player marked read-only (no write bit) is kept by the
// copies' replacing move and by screenshots, with their failure reports,
// whoever runs the program.
TEST(FileCommandRun, DestinationsMarkedReadOnlyAreKeptAndReported) {
  const std::string folder =
      MakeDescribedGame("files_read_only", Description("    cmd 1000 2 0 \"source.txt\" \"copy.txt\"\n"
                                                       "    cmd 10001 18 \"source.txt>>arrow.txt\"\n"
                                                       "    cmd 1000 0 0 \"shot.jpg\"\n"
                                                       "    cmd 1000 4 0 \"shot.png\"\n"));
  WriteGameFile(folder, "source.txt", "the source");
  const char* const kept[] = {"copy.txt", "arrow.txt", "shot.jpg", "shot.png"};
  for (const char* name : kept) {
    WriteGameFile(folder, name, "kept");
    // Only read bits remain on each file, so replacing it must fail whatever user runs the
    // program.
    std::filesystem::permissions(folder + "/" + name, std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  }
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* name : kept) EXPECT_TRUE(fixture::ReadGameFile(folder, name) == std::string("kept")) << name;
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  // Counts every occurrence of text in the log, with the same stepping as in the delete test.
  const auto count = [&log](const std::string& text) {
    size_t found = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("ファイルのコピーに失敗しました。"), 1u) << log;
  // The two screenshot failures are the JPEG one and the PNG one; the copy failure is counted
  // separately, once.
  EXPECT_EQ(count("スクリーンショットの保存に失敗しました."), 2u) << log;
  // A failed replacement must not leave its temporary file behind under a ".copy" or ".tmp" name.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find(".copy") == std::string::npos && name.find(".tmp") == std::string::npos) << name;
  }
}

TEST(FileCommandRun, RestartRunsTheGameAgain) {
  // The first run leaves a marker and restarts; the second finds it, writes
  // a second marker and ends.
  const std::string folder =
      MakeDescribedGame("files_restart", Description("    cmd 122 3000001 0x500 0 \"marker1.txt\"\n"
                                                     "    cmd 112 1 3000001 \"first\"\n"
                                                     "    cmd 401 1\n"
                                                     "    cmd 122 3000002 0 0 \"second\" indent 1\n"
                                                     "    cmd 122 3000002 0x600 0 \"marker2.txt\" 0 indent 1\n"
                                                     "    cmd 175 indent 1\n"
                                                     "    cmd 499\n"
                                                     "    cmd 122 3000002 0 0 \"first\"\n"
                                                     "    cmd 122 3000002 0x600 0 \"marker1.txt\" 0\n"
                                                     "    cmd 1001\n"));
  // Both markers can only exist if the game ran twice: the first run writes marker1.txt and
  // restarts, and the second run finds it and writes marker2.txt.
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "marker1.txt"), std::string("first"));
  EXPECT_EQ(fixture::ReadGameFile(folder, "marker2.txt"), std::string("second"));
}

}  // namespace
