// The build comparison plays the same random games through two programs and
// a sanitizer build and names each game they played differently, by the
// files that differ, each sanitizer report, and each game that did not do
// what it was made for; a game that differs from itself through one program
// is set aside as unsteady, and one whose old logs only run on into the
// update after the last frame is counted apart. Planted: the program beside
// wrappers that change what it leaves, and the game maker with its blocking
// tile set back. Seeds 3 and 6 are games of commands, 4 and 7 walks, 8 a
// storage game that moves between maps of few and many events.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <string>
#include <vector>

#include "data/Game_TileSet.h"
#include "tests/tools/CommandRun.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/TempFolder.h"
#include "tools/fixture/TileSetWriter.h"

namespace {

constexpr int FRAMES = 8;

// A wrapper of the program that runs it and then does after in its folder.
std::string Wrapper(const fixture::TempFolder& folder, const std::string& name, const std::string& after) {
  folder.Write(name, std::string("#!/bin/sh\n'") + GAME_BINARY + "' \"$@\"\nstatus=$?\n" + after + "\nexit $status\n");
  const std::string path = folder.Path() + "/" + name;
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace

TEST(CompareBuilds, NamesTheGamesTwoProgramsPlayedDifferently) {
#ifndef RANDOM_GAME_BINARY
  GTEST_SKIP() << "this build makes no game maker";
#else
  const fixture::TempFolder folder("compare_builds");
  // The line of the update after the last frame line the program wrote.
  const std::string closingLine =
      "last=$(tr -d '\\r' <debug.txt | sed -n 's/^frame \\([0-9]*\\) .*/\\1/p' | tail -1); "
      "printf 'frame %d map 0 page 1 | - | - | -\\r\\n' $((last + 1)) >>debug.txt; ";
  // The maker with the tile set back under which no figure passes tile 0.
  ASSERT_TRUE(fixture::WriteFixtureFile(folder.Path(), "blocking.dat",
                                        fixture::WriteTileSetFile({Game_TileSet()}, fixture::DataFileOptions())));
  folder.Write("blocking_maker.sh", std::string("#!/bin/sh\n'") + RANDOM_GAME_BINARY + "' \"$@\" || exit\n" +
                                        "case \"$1\" in --*) exit ;; esac\ncp '" + folder.Path() +
                                        "/blocking.dat' \"$2/Data/BasicData/TileSetData.dat\"\n");
  chmod((folder.Path() + "/blocking_maker.sh").c_str(), 0755);
  const std::string entry = "printf 'entry\\r\\n\\r\\n\\r\\n--------------------\\r\\n' >>Game_ErrorLog.txt";
  const struct {
    const char* name;
    const char* seeds;
    std::string old;        // a wrapper's line after the run; empty: the program itself
    std::string now;        // the same for the new program
    std::string sanitizer;  // the same for the sanitizer build; none when "-"
    bool blocking;          // the planted maker
    int status;
    const char* summary;
    const char* line;  // a result line it must hold
  } cases[] = {
      {"same", "6-8", "", "", "", false, 0,
       "3 games: 0 played differently, 0 only while closing, 0 still, 0 with a sanitizer report, 0 unsteady", ""},
      // The old program's update after the last frame: a frame line and a report.
      {"closing", "4-4", closingLine + entry, "", "-", false, 0, "1 games: 0 played differently, 1 only while closing",
       "tail 4: only in old/Game_ErrorLog.txt debug.txt"},
      {"more", "3-3", "", entry, "-", false, 1, "1 games: 1 played differently, 0 only while closing", "differ 3:"},
      {"less", "4-4", "", "sed -i '/^frame 5 /,$d' debug.txt", "-", false, 1,
       "1 games: 1 played differently, 0 only while closing", "differ 4: debug.txt"},
      {"sanitizer", "3-3", "", "",
       "echo '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x60 at pc 0x50 bp 0x1' >&2; "
       "echo '    #0 0x50 in Planted() /x/../interpreter/Planted.cpp:1:2' >&2; "
       "echo 'freed by thread T0 here:' >&2; echo '    #0 0x51 in operator delete(void*) (/x/Game+0x5)' >&2; "
       "echo '    #1 0x52 in Freer() /x/../map/Freer.cpp:3:4' >&2",
       false, 1, "1 games: 0 played differently, 0 only while closing, 0 still, 1 with a sanitizer report",
       "sanitizer 3: ERROR: AddressSanitizer: heap-use-after-free (at Planted() interpreter/Planted.cpp:1:2; freed in "
       "Freer() map/Freer.cpp:3:4)"},
      // Without a report, the sanitizer build is held to what the new program left.
      {"sanitizer differs", "3-3", "", "", "echo more >>debug.txt", false, 1,
       "1 games: 1 played differently, 0 only while closing, 0 still, 0 with a sanitizer report",
       "differ 3: sanitizer build: debug.txt"},
      {"still", "4-4", "", "", "-", true, 1, "1 games: 0 played differently, 0 only while closing, 1 still",
       "still 4: no figure changed cell or screen place"},
      {"unsteady", "3-3", "", "echo $$ >pid.txt", "-", false, 0,
       "1 games: 0 played differently, 0 only while closing, 0 still, 0 with a sanitizer report, 1 unsteady",
       "unsteady 3"},
  };
  // Every wrapper is written before any run starts: a script still open for
  // writing in one thread as another starts a program cannot be run.
  std::vector<std::string> commands;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string name = "case" + std::to_string(i);
    const auto program = [&](const std::string& after, const std::string& role) {
      return after.empty() ? std::string(GAME_BINARY) : Wrapper(folder, name + role + ".sh", after);
    };
    const std::string sanitizer = c.sanitizer == "-" ? "" : "--sanitizer '" + program(c.sanitizer, "sanitizer") + "' ";
    const std::string maker = c.blocking ? folder.Path() + "/blocking_maker.sh" : RANDOM_GAME_BINARY;
    commands.push_back("COMPARE_FOLDER='" + folder.Path() + "/" + name + "' RANDOM_GAME='" + maker +
                       "' GAME_JOBS=2 bash '" + GAME_SOURCE_DIR + "/tools/compare_builds.sh' " + sanitizer +
                       "--binaries '" + program(c.old, "old") + "' '" + program(c.now, "new") + "' " + c.seeds + " " +
                       std::to_string(FRAMES));
  }
  std::vector<std::future<CommandRun> > runs;
  for (const std::string& command : commands) runs.push_back(std::async(std::launch::async, RunCommand, command));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const CommandRun run = runs[i].get();
    EXPECT_EQ(run.status, cases[i].status) << run.out;
    EXPECT_NE(run.out.find(cases[i].summary), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(cases[i].line), std::string::npos) << run.out;
  }
#endif
}
