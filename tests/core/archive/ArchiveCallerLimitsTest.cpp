// Every caller that opens a file inside an archive names the most it takes:
// an entry declaring more is refused before a byte of it is decoded, with
// the caller's own answer to a file it cannot open, and the size query reads
// the index alone. Entries within the limits are still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ArchiveTestSupport.h"
#include "core/ErrorReport.h"
#include "core/GameSettings.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/archive/ArchiveFormat.h"
#include "interpreter/CommandsStringFiles.h"
#include "platform/movie/MovieDecoder.h"
#include "presentation/PictureImageCache.h"
#include "presentation/SoundManager.h"
#include "save/SaveManager.h"
#include "tests/support/ResidentGrowth.h"
#include "tests/support/RuntimeReset.h"

using test_support::ResidentGrowthDuring;

namespace {

constexpr int64_t MIB = int64_t{1} << 20;
// The coded file: 4 MiB of data, about 2 MiB coded. Its entry declares more
// than any caller takes (the largest limit is a save's 1.5 GiB).
constexpr size_t FILE_BYTES = 4 * MIB;
constexpr uint64_t DECLARED = uint64_t{3} << 30;
// A refused open raises the resident memory by far less than decoding the
// file's data would (its 4 MiB decoded and 2 MiB coded).
constexpr int64_t REFUSED_GROWTH = 2 * MIB;
constexpr const char* INSIDE = "t.bin";

// An unenciphered archive of INSIDE and small.txt, INSIDE's entry (and its LZ
// block's header) declaring DECLARED.
fixture::Bytes DeclaringArchive() {
  fixture::ArchiveWriterOptions options;
  options.encipher = false;
  options.compressIndex = false;
  fixture::Bytes archive = fixture::WriteArchive({{INSIDE, SampleBytes(FILE_BYTES, 7), fixture::ArchiveCoding::Lz},
                                                  {"small.txt", BytesOf("small text"), fixture::ArchiveCoding::Lz}},
                                                 options);
  const ArchiveHeader header = ParseArchiveHeader(archive.data());
  const size_t entry = header.indexPosition + header.fileTableOffset;  // INSIDE's, the first
  WriteLittleEndian(&archive[entry + 48], DECLARED, 8);
  WriteLittleEndian(&archive[header.dataStart + ReadLittleEndian(&archive[entry + 40], 8)], DECLARED, 4);
  return archive;
}

class ArchiveCallerLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetArchiveLayer();
    gGameFolder = game_ + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    gDataFromArchive = 1;
    ResetRuntimeState();
    SetErrorRecording(true);
    // A string's file is named relative to the current folder, the game's.
    std::filesystem::create_directories(game_);
    ASSERT_EQ(PlatformSetCurrentDirectory(game_), 0);
  }
  void TearDown() override {
    PlatformSetCurrentDirectory(folderBefore_);
    SetErrorRecording(false);
    ResetArchiveLayer();
  }

  fixture::TempFolder folder_{"archive_caller_limits"};
  std::string game_ = folder_ / "game";
  const std::string folderBefore_ = PlatformGetCurrentDirectory();
  const RestoreRuntimeState restore_;
};

}  // namespace

TEST_F(ArchiveCallerLimits, AnEntryPastTheCallersLimitIsRefusedBeforeItIsDecoded) {
  ASSERT_TRUE(fixture::WriteFixtureFile(game_, "Data.kivo", DeclaringArchive()));
  const std::string path = gDataPath + INSIDE;
  // What each caller did: its answer and the count of its reports.
  const struct {
    const char* caller;
    std::function<std::string()> run;
    std::string answer;
    size_t reports;
  } cases[] = {
      {"picture", [] { return std::to_string(OpenPictureFile(INSIDE, false)); }, "-1", 1},
      {"picture from memory", [] { return std::to_string(OpenPictureFile(INSIDE, true)); }, "-1", 1},
      {"graphic cache", [] { return std::to_string(LoadGraphicToCache(1, 1, 0, INSIDE)); }, "0", 1},
      {"graphic handle", [] { return std::to_string(LoadGraphicHandle(1, 1, nullptr, false, INSIDE)); }, "-1", 1},
      {"save", [] { return std::to_string(gSaveManager.ReadSaveFile(0, false, false, std::string("Data/") + INSIDE)); },
       "0", 0},
      {"movie", [&] { return std::to_string(MovieDecoder().Open(path, 48000)); }, "0", 0},
      {"string file read", [] { return ReadFileAsBase64(std::string("Data/") + INSIDE).value_or("-"); }, "<NoFile>", 0},
      // Found (its size is known) but not read: as a plain file past the limit.
      {"sound by name",
       [] {
         gSoundManager.LoadFile(SOUND_KIND_SE, 0, INSIDE);
         return std::to_string(gSoundManager.HandleOfFile(SOUND_KIND_SE, INSIDE));
       },
       "0", 0},
      {"file size", [&] { return std::to_string(PlatformGetFileSize(path)); }, std::to_string(DECLARED), 0},
  };
  for (const auto& c : cases) {
    std::string answer;
    const int64_t growth = ResidentGrowthDuring([&] { answer = c.run(); });
    EXPECT_EQ(answer, c.answer) << c.caller;
    EXPECT_EQ(TakeRecordedErrors().size(), c.reports) << c.caller;
    if (growth >= 0) EXPECT_LT(growth, REFUSED_GROWTH) << c.caller << ": " << (growth >> 10) << " KiB";
  }

  // The measure tells a decode from a refusal: the same entry opened for a
  // caller that takes any size (as these callers opened it before) is decoded
  // until its data ends.
  uint32_t handle = 1;
  const int64_t decoded = ResidentGrowthDuring([&] { handle = PlatformOpenFile(path, 0, FILE_OPEN_ANY_SIZE); });
  EXPECT_EQ(handle, 0u);
  if (decoded < 0) GTEST_SKIP() << "the resident high-water mark cannot be reset here";
  EXPECT_GT(decoded, REFUSED_GROWTH);
}

TEST_F(ArchiveCallerLimits, EntriesWithinTheLimitsAreRead) {
  ASSERT_TRUE(fixture::WriteFixtureFile(game_, "Data.kivo", DeclaringArchive()));
  EXPECT_EQ(PlatformGetFileSize(gDataPath + "small.txt"), 10);
  EXPECT_EQ(ReadFileAsBase64("Data/small.txt"), "c21hbGwgdGV4dA==");

  // The settings take their first 5,000 bytes: a settings file inside an
  // archive is read up to that size, and refused past it.
  fixture::ArchiveWriterOptions options;
  options.encipher = false;
  for (const size_t length : {size_t{5000}, size_t{5001}}) {
    std::string text = "Start=7\r\n";
    text.resize(length, ' ');
    ASSERT_TRUE(fixture::WriteArchiveFile(folder_.Path(), "game.kivo",
                                          {{"Game.ini", BytesOf(text), fixture::ArchiveCoding::Lz}}, options));
    ResetArchiveLayer();
    int32_t start = 0, soft = 0, window = 0, sound = 0, skip = 0;
    ReadGameIni(start, soft, window, sound, skip);
    EXPECT_EQ(start == 7, length == 5000) << length << " bytes";
  }
}
