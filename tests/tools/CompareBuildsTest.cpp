// The build comparison plays the same random games through two programs and
// names each game they played differently, by the files that differ; a game
// that differs from itself through one program is set aside as unsteady, and
// one whose logs only run on further is counted apart. Planted: the program
// beside wrappers that change what it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/tools/CommandRun.h"
#include "tools/fixture/TempFolder.h"

TEST(CompareBuilds, NamesTheGamesTwoProgramsPlayedDifferently) {
#ifndef RANDOM_GAME_BINARY
  GTEST_SKIP() << "this build makes no game maker";
#else
  const fixture::TempFolder folder("compare_builds");
  // Each wrapper runs the program and then leaves something of its own.
  const struct {
    const char* name;
    const char* after;  // the wrapper's line after the run; empty: the program itself
    int status;
    const char* summary;
    const char* line;  // a result line it must hold
  } cases[] = {
      {"same", "", 0, "4 games: 0 played differently, 0 only while closing, 0 unsteady, 0 not made", ""},
      {"planted", "echo planted >debug.txt", 1,
       "4 games: 4 played differently, 0 only while closing, 0 unsteady, 0 not made", "differ 3: debug.txt"},
      {"closing", "echo closing >>Game_ErrorLog.txt", 0,
       "4 games: 0 played differently, 4 only while closing, 0 unsteady, 0 not made", "tail 1: Game_ErrorLog.txt"},
      {"unsteady", "echo $$ >pid.txt", 0, "4 games: 0 played differently, 0 only while closing, 4 unsteady, 0 not made",
       "unsteady 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string program = GAME_BINARY;
    if (*c.after != '\0') {
      program = folder.Path() + "/" + c.name + ".sh";
      folder.Write(std::string(c.name) + ".sh",
                   std::string("#!/bin/sh\n'") + GAME_BINARY + "' \"$@\"\nstatus=$?\n" + c.after + "\nexit $status\n");
      chmod(program.c_str(), 0755);
    }
    const CommandRun run =
        RunCommand("COMPARE_FOLDER='" + folder.Path() + "/" + c.name + "' RANDOM_GAME='" + RANDOM_GAME_BINARY +
                   "' GAME_JOBS=4 bash '" + GAME_SOURCE_DIR + "/tools/compare_builds.sh' --binaries '" + GAME_BINARY +
                   "' '" + program + "' 4 12");
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
#endif
}
