// A pipe or a device under the name of a file the game reads (a tar archive
// can carry either into a game folder) holds no read: every reading command
// and the start-up's own reads find it missing, and the run goes on to its
// frame limit. Without the checks the first read of a pipe waits for good
// and the run is killed at the runner's timeout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

namespace fs = std::filesystem;

// Every name below is planted as the special file; the autorun event reads
// each of them every frame (it never quits) and writes what it got.
const char* const SPECIAL_NAMES[] = {
    "Game.ini",             // settings, read at start-up
    "pipe.ttf",             // a private font of the game folder
    "Data/pipe.ttf",        // and of the data folder
    "pipe.sf2",             // a SoundFont candidate
    "pipe.txt",             // file to string, Base64
    "db/pipe.csv",          // CSV import
    "Data/pipe.png",        // picture show, mask stamp
    "Data/pipe.ogv",        // a movie as a picture
    "Data/Sound/pipe.wav",  // sound effect by file name
    "Data/Sound/pipe.ogg",  // music by file name
    "Save/SaveData01.sav",  // load of slot 1
    "Save/SaveData02.sav",  // a variable read from slot 2
};

const char* const READING_LINES =
    "    cmd 122 3000001 0x500 0 \"pipe.txt\"\n"
    "    cmd 122 3000002 0xE00 0 \"pipe.txt\"\n"
    "    cmd 251 0 0 0 0x200 5 \"db/pipe.csv\"\n"
    "    cmd 150 0 1 0 1 1 1 255 0 0 100 0 \"pipe.png\"\n"
    "    cmd 150 0 2 0 1 1 1 255 0 0 100 0 \"pipe.ogv\"\n"
    "    cmd 290 0x53 0 0 0 0 0 0 \"pipe.png\"\n"
    "    cmd 140 0x2000020 0 0 0 100 100 0 \"Sound/pipe.wav\"\n"
    "    cmd 140 0x2000000 0 0 0 100 100 0 \"Sound/pipe.ogg\"\n"
    "    cmd 220 1 1\n"
    "    cmd 221 2000005 2 2000001\n"
    "    cmd 122 3000003 0 0 \"\\\\s[1]|\\\\s[2]|\\\\v[5]\"\n"
    "    cmd 122 3000003 0x600 0 \"result.txt\" 0\n";

// The autorun game with a frame's wait in place of its closing quit, so that
// it reads again every frame to the run's end (a frame's reports after the
// first few are held, so without the wait it would read and write to the
// step budget within one frame).
std::string ReadingGameDescription() {
  std::string description = AutorunGameDescription("Reads", READING_LINES);
  const std::string quit = "    cmd 175\n";
  description.replace(description.rfind(quit), quit.size(), "    cmd 180 1\n");
  return description;
}

// Makes the special file at path; false with errno when it cannot.
using MakeSpecial = bool (*)(const fs::path& path);

bool MakePipe(const fs::path& path) { return mkfifo(path.c_str(), 0644) == 0; }

// A device that reads zeros without end.
bool MakeZeroDevice(const fs::path& path) { return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0; }

TEST(SpecialFileRun, PipesAndDevicesUnderReadNamesHoldNoRead) {
  const struct {
    const char* name;
    MakeSpecial make;
  } cases[] = {{"pipe", MakePipe}, {"device", MakeZeroDevice}};
  for (const auto& special : cases) {
    SCOPED_TRACE(special.name);
    const std::string folder = MakeDescribedGame(std::string("special_") + special.name, ReadingGameDescription());
    for (const char* name : SPECIAL_NAMES) {
      const fs::path path = fs::path(folder) / name;
      fs::create_directories(path.parent_path());
      fs::remove(path);
      if (!special.make(path)) {
        // Making devices takes a right that test machines may not give.
        if (errno == EPERM && special.make == MakeZeroDevice) GTEST_SKIP() << "devices cannot be made here";
        FAIL() << name << ": " << std::strerror(errno);
      }
    }
    const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(fixture::ReadGameFile(folder, "result.txt"), std::string("<NoFile>|<NoFile>|0"));
    // Nothing was set aside or replaced in the save folder.
    EXPECT_TRUE(fs::is_fifo(fs::path(folder) / "Save/SaveData01.sav") ||
                fs::is_character_file(fs::path(folder) / "Save/SaveData01.sav"));
  }
}

}  // namespace
