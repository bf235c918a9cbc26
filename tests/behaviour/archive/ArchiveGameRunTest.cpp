// The real program on games whose data lies in archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/archive/BuiltInKeys.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/MinimalGame.h"

namespace {

using fixture::ArchiveCoding;
using fixture::ArchiveInputFile;
using fixture::ArchiveWriterOptions;

// Writes the minimal game, then packs its data folder into Data.kivo and
// removes the folder.
std::string ArchivedGame(const std::string& name, const ArchiveWriterOptions& options) {
  // The folder name is given separately to each call, so two archived games made in one test do
  // not overwrite each other.
  const std::string folder = fixture::MakeGameFolder(name);
  EXPECT_TRUE(fixture::WriteMinimalGame(folder));
  const std::filesystem::path data = std::filesystem::path(folder) / "Data";
  std::vector<ArchiveInputFile> files;
  int n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    fixture::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The codings are handed out in turn by file order, so with four or more files every coding is
    // packed at least once.
    const ArchiveCoding codings[] = {ArchiveCoding::LzHuffman, ArchiveCoding::Lz, ArchiveCoding::Huffman,
                                     ArchiveCoding::Plain};
    files.push_back({std::filesystem::relative(entry.path(), data).string(), std::move(bytes), codings[n++ % 4]});
  }
  EXPECT_TRUE(fixture::WriteArchiveFile(folder, "Data.kivo", files, options));
  // With the loose data removed, the game can only start by reading the archive.
  std::filesystem::remove_all(data);
  return folder;
}

}  // namespace

TEST(ArchiveGameRun, GameRunsFromAnArchiveWithTheBuiltInKey) {
  ArchiveWriterOptions options;
  options.keyKind = 0;
  options.keyString = std::string(BuiltInArchiveKeyA());
  // Packs with the built-in key, so the program needs no key file of the game's own to read the
  // archive.
  options.huffmanSpan = 1;
  const std::string folder = ArchivedGame("archive_builtin", options);
  const fixture::GameRunResult run = fixture::RunGame(fixture::MinimalGameRun(GAME_BINARY, folder, 10));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;

  // The same archive under another key: the game's data cannot be read.
  options.keyString = "another key";
  // The same options with only the key string changed, so the read can only fail because of the
  // key. The test checks only for an error box, not for the exit status.
  const std::string wrong = ArchivedGame("archive_wrong_key", options);
  const fixture::GameRunResult failed = fixture::RunGame(fixture::MinimalGameRun(GAME_BINARY, wrong, 10));
  EXPECT_NE(failed.err.find("MessageBox:"), std::string::npos) << failed.err;
}

TEST(ArchiveGameRun, GameWithoutItsOwnKeyStopsWithStatusOne) {
  ArchiveWriterOptions options;
  // This key kind needs a key the game supplies itself, and no such key is written, so the archive
  // cannot be opened and the start stops.
  options.keyKind = 1000;
  options.keyString = "a key only the game's key file knows";
  const std::string folder = ArchivedGame("archive_no_key", options);
  const fixture::GameRunResult run = fixture::RunGame(fixture::MinimalGameRun(GAME_BINARY, folder, 10));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("MessageBox: Error!\n"), std::string::npos) << run.err;
}

TEST(ArchiveGameRun, GameWithoutDataStopsWithStatusOne) {
  // Only the empty game folder is made, with neither a Data folder nor an archive.
  const std::string folder = fixture::MakeGameFolder("archive_no_data");
  const fixture::GameRunResult run = fixture::RunGame(fixture::MinimalGameRun(GAME_BINARY, folder, 10));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("MessageBox: Error!\n"), std::string::npos) << run.err;
  // Removed here because nothing else cleans up the folder.
  std::filesystem::remove_all(folder);
}
