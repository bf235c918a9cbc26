// The tool scripts answer -h and --help with their usage and do nothing else,
// the build stage's line counts only the steps still to do and leaves nothing
// behind, the fuzz script checks its arguments before it builds and counts a
// slow input as a finding, and a fuzz target takes relative paths from the
// folder it was started in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/CommandRun.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

std::string Script(const char* name) { return "bash '" + std::string(GAME_SOURCE_DIR) + "/tools/" + name + "'"; }

TEST(ScriptHelp, EachScriptPrintsItsUsageAndStops) {
  const struct {
    const char* script;
    std::vector<std::string> told;  // what the usage names
  } cases[] = {
      {"play.sh", {"usage: bash tools/play.sh [GAME_FOLDER]", "GAME_JOBS", "GAME_TEST_FRAMES"}},
      {"test.sh", {"usage: bash tools/test.sh [CTEST ARGUMENT...]", "GAME_JOBS", "GAME_TEST_FUZZ_SECONDS"}},
      {"fuzz.sh", {"bash tools/fuzz.sh TARGET SECONDS", "deep RUNS PLATEAU", "FUZZ_BUILD_JOBS", "GAME_JOBS"}},
      {"compare_builds.sh",
       {"usage: bash tools/compare_builds.sh [--sanitizer GAME] REVISION", "--binaries OLD_GAME NEW_GAME",
        "GAME_JOBS"}},
  };
  for (const auto& c : cases) {
    for (const char* word : {"-h", "--help"}) {
      SCOPED_TRACE(std::string(c.script) + " " + word);
      // From another folder, and with arguments after it that would run.
      const CommandRun run = RunCommand("cd / && " + Script(c.script) + " " + word + " all 1");
      EXPECT_EQ(run.status, 0) << run.out;
      for (const std::string& text : c.told)
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
      // Only the header comment: no stage began, no comment mark is left.
      EXPECT_EQ(run.out.find("== "), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("\n#"), std::string::npos) << run.out;
      EXPECT_NE(run.out.rfind("-h, --help: this text.\n"), std::string::npos) << run.out;
    }
  }
  // Any other first argument is still a game folder.
  const CommandRun missing = RunCommand(Script("play.sh") + " /no/such/folder");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("no such game folder: /no/such/folder"), std::string::npos) << missing.out;
}

TEST(StageBuild, CountsTheStepsLeftOrSaysTheTreeIsUpToDate) {
  const fixture::TempFolder tree("stage_build");
  // The manifest checked at every build, as CMake's glob check does (the
  // check touches its stamp only when something changed): a plain dry run
  // would stop at it.
  tree.Write("build.ninja",
             "rule copy\n  command = cp $in $out\n"
             "rule check\n  command = test -e stamp || touch stamp\n  restat = 1\n"
             "rule regenerate\n  command = touch build.ninja\n  generator = 1\n"
             "build force: phony\nbuild stamp: check | force\n"
             "build build.ninja: regenerate stamp\n\n"
             "build a.txt: copy in.txt\nbuild b.txt: copy a.txt\nbuild other.txt: copy in.txt\n");
  tree.Write("in.txt", "x");
  const std::string stageBuild = "bash -c \"source '" + std::string(GAME_SOURCE_DIR) +
                                 "/tools/stage.sh' && stage_build '" + tree.Path() + "' 2 60 b.txt\"";
  const CommandRun fresh = RunCommand(stageBuild);
  EXPECT_EQ(fresh.status, 0) << fresh.out;
  // Two steps of 60 processor seconds on two jobs: about a minute.
  EXPECT_EQ(fresh.out,
            "== build: 2 compile and link steps on 2 jobs, for an empty compiler cache (about 1 min here)\n");
  ASSERT_EQ(RunCommand("ninja -C '" + tree.Path() + "' b.txt").status, 0);
  // other.txt is still to do, but is none of the targets.
  const CommandRun done = RunCommand(stageBuild);
  EXPECT_EQ(done.status, 0) << done.out;
  EXPECT_EQ(done.out, "== build: " + tree.Path() + " is up to date, nothing to compile\n");
}

// A dry run ended by a signal (the whole command interrupted) leaves nothing
// behind, in the tree or in the temporary folder.
TEST(StageBuild, AnInterruptedDryRunLeavesNothingBehind) {
  namespace fs = std::filesystem;
  const fixture::TempFolder folder("stage_interrupt");
  folder.Write("tree/build.ninja", "rule copy\n  command = cp $in $out\nbuild a.txt: copy in.txt\n");
  fs::create_directories(folder / "temporary");
  // A ninja that notes that it started, then waits to be ended.
  folder.Write("bin/ninja", "#!/usr/bin/env bash\ntouch '" + (folder / "started") + "'\nexec sleep 60\n");
  fs::permissions(folder / "bin/ninja", fs::perms::owner_all);
  folder.Write("interrupt.sh", "PATH='" + (folder / "bin") + "':\"$PATH\" TMPDIR='" + (folder / "temporary") +
                                   "' setsid bash -c \"source '" + GAME_SOURCE_DIR +
                                   "/tools/stage.sh' && stage_build '" + (folder / "tree") +
                                   "' 2 60 a.txt\" &\n"
                                   "for wait in $(seq 200); do [ -e '" +
                                   (folder / "started") +
                                   "' ] && break; sleep 0.05; done\n"
                                   "kill -TERM -- -$!\n"
                                   "wait $!\n");
  const CommandRun run = RunCommand("bash '" + (folder / "interrupt.sh") + "'");
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.out;
  EXPECT_TRUE(fs::exists(folder / "started"));
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "tree")) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"build.ninja"});
  EXPECT_TRUE(fs::is_empty(folder / "temporary"));
}

const std::string FUZZ_USAGE =
    "usage: bash tools/fuzz.sh TARGET SECONDS [RUNS], bash tools/fuzz.sh all SECONDS, bash tools/fuzz.sh deep RUNS "
    "PLATEAU [TARGET...], bash tools/fuzz.sh list\n";

// A tree of its own for tools/fuzz.sh: the script and what it sources,
// targets ("quick" finds nothing; "slow" writes a slow input where the
// artifact prefix says and ends with status 0, as libFuzzer does; "once" and
// "always" end by the leak checker's failure; "stopped" answers Ctrl+C as
// libFuzzer does, "killed" is killed; "termed" sends TERM to its process
// group and answers it as libFuzzer does, "hupped" sends HUP, which ends it;
// "waits" notes that it started, and the number of the script's part that
// started it, and waits for half a minute unless TERM stops it; "parent"
// notes that number and ends; "costly" meets a cost finding in its run and
// replayed alone, "costonce" in its first run only; "seeded" runs the files
// it is given as libFuzzer does, each taking the milliseconds the file
// holds, or ending the run at one that holds "crash") and a cmake that only
// notes that it was called. The last five are listed only by the tests that
// use them.
class FuzzScript : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"fuzz.sh", "help.sh", "test_tree.sh"}) {
      tree_.Write(std::string("tools/") + name, "");
      std::filesystem::copy_file(std::string(GAME_SOURCE_DIR) + "/tools/" + name,
                                 tree_ / ("tools/" + std::string(name)),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    tree_.Write("tests/fuzz/CMakeLists.txt",
                "game_fuzz_target(quick)\ngame_fuzz_target(slow)\ngame_fuzz_target(stopped)\ngame_fuzz_target(once)\n"
                "game_fuzz_target(always)\ngame_fuzz_target(killed)\ngame_fuzz_target(termed)\n"
                "game_fuzz_target(hupped)\n");
    WriteProgram("bin/cmake", "touch '" + (tree_ / "cmake-called") + "'\n");
    WriteProgram("build-test/tests/fuzz/fuzz_quick", "echo 'stat::number_of_executed_units: 5'\n");
    WriteProgram("build-test/tests/fuzz/fuzz_slow",
                 "for argument in \"$@\"; do\n"
                 "  case $argument in -artifact_prefix=*) prefix=${argument#*=} ;; esac\n"
                 "done\n"
                 "echo S >\"${prefix}slow-unit-5b\"\n"
                 "echo 'Slowest unit: 12 s:'\n"
                 "echo \"artifact_prefix='$prefix'; Test unit written to ${prefix}slow-unit-5b\"\n"
                 "echo 'stat::number_of_executed_units: 5'\n");
    // The leak checker fails: at the first run only, or at every run.
    const std::string checkerFails =
        "for argument in \"$@\"; do\n"
        "  case $argument in -artifact_prefix=*) prefix=${argument#*=} ;; esac\n"
        "done\n"
        "echo 'stat::number_of_executed_units: 5'\n"
        "echo '==1==LeakSanitizer has encountered a fatal error.'\n"
        "echo L >\"${prefix}crash-da39\"\n"
        "echo \"artifact_prefix='$prefix'; Test unit written to ${prefix}crash-da39\"\n"
        "exit 1\n";
    WriteProgram("build-test/tests/fuzz/fuzz_once",
                 "[ -e \"$0.ran\" ] && { echo 'stat::number_of_executed_units: 7'; exit 0; }\n"
                 ": >\"$0.ran\"\n" +
                     checkerFails);
    WriteProgram("build-test/tests/fuzz/fuzz_always", checkerFails);
    WriteProgram("build-test/tests/fuzz/fuzz_stopped",
                 "printf '#300\\tDONE   cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\\n'\n"
                 "echo '==1== libFuzzer: run interrupted; exiting'\n"
                 "echo 'stat::number_of_executed_units: 300'\n"
                 "exit 72\n");
    // A killed target prints no final statistics.
    WriteProgram("build-test/tests/fuzz/fuzz_killed",
                 "printf '#64\\tpulse  cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\\n'\n"
                 "kill -KILL $$\n");
    WriteProgram("build-test/tests/fuzz/fuzz_termed",
                 "trap \"echo '==1== libFuzzer: run interrupted; exiting'; "
                 "echo 'stat::number_of_executed_units: 40'; exit 72\" TERM\n"
                 "kill -TERM 0\n");
    WriteProgram("build-test/tests/fuzz/fuzz_hupped",
                 "printf '#40\\tpulse  cov: 10 ft: 10 corp: 1/1b exec/s: 0 rss: 30Mb\\n'\n"
                 "kill -HUP 0\n");
    WriteProgram("build-test/tests/fuzz/fuzz_waits",
                 "sleep 30 &\n"
                 "sleeper=$!\n"
                 "trap 'kill $sleeper; echo \"==1== libFuzzer: run interrupted; exiting\"; "
                 "echo \"stat::number_of_executed_units: 40\"; exit 72' TERM\n"
                 "echo $PPID >\"$0.started\"\n"
                 "wait $sleeper\n"
                 "echo 'stat::number_of_executed_units: 99'\n");
    WriteProgram("build-test/tests/fuzz/fuzz_parent",
                 "echo $PPID >\"$0.started\"\n"
                 "echo 'stat::number_of_executed_units: 5'\n");
    // A replay names the input file last; a run names folders.
    const std::string costFinding =
        "last=${!#}\n"
        "[ -f \"$last\" ] && { echo 'cost finding: a frame took 2500 ms of processor time (bound 2000 ms)'; exit 1; }\n"
        "for argument in \"$@\"; do\n"
        "  case $argument in -artifact_prefix=*) prefix=${argument#*=} ;; esac\n"
        "done\n";
    const std::string costRun =
        "echo C >\"${prefix}crash-c0\"\n"
        "echo 'cost finding: a frame took 2500 ms of processor time (bound 2000 ms)'\n"
        "echo \"==1== ERROR: libFuzzer: deadly signal; Test unit written to ${prefix}crash-c0\"\n"
        "echo 'stat::number_of_executed_units: 9'\n"
        "exit 1\n";
    WriteProgram("build-test/tests/fuzz/fuzz_seeded",
                 "for argument in \"$@\"; do\n"
                 "  [ -f \"$argument\" ] || continue\n"
                 "  echo \"Running: $argument\"\n"
                 "  read -r ms <\"$argument\"\n"
                 "  [ \"$ms\" != crash ] || exit 1\n"
                 "  echo \"Executed $argument in $ms ms\"\n"
                 "done\n"
                 "echo 'stat::number_of_executed_units: 5'\n");
    WriteProgram("build-test/tests/fuzz/fuzz_costly", costFinding + costRun);
    WriteProgram("build-test/tests/fuzz/fuzz_costonce",
                 "[ -f \"${!#}\" ] && { echo 'Executed the input'; exit 0; }\n"
                 "[ -e \"$0.ran\" ] && { echo 'stat::number_of_executed_units: 11'; exit 0; }\n"
                 ": >\"$0.ran\"\n" +
                     costFinding + costRun);
  }

  // Seeds of target as the build writes them, each file holding what it
  // says.
  void WriteSeeds(const std::string& target, const std::vector<std::pair<std::string, std::string>>& seeds) const {
    for (const auto& [name, text] : seeds)
      tree_.Write("build-test/tests/fuzz/seeds/" + target + "/" + name, text + "\n");
  }

  // The targets tests/fuzz/CMakeLists.txt lists, in place of the usual ones.
  void ListTargets(const std::vector<std::string>& names) const {
    std::string list;
    for (const std::string& name : names) list += "game_fuzz_target(" + name + ")\n";
    tree_.Write("tests/fuzz/CMakeLists.txt", list);
  }

  // The script (or script, run with bash) started in the background, then,
  // once fuzz_waits started, the signal sent to the script's process alone.
  CommandRun FuzzSignalledAlone(const std::string& arguments, const char* signal,
                                const std::string& script = "tools/fuzz.sh") const {
    const std::string started = tree_ / "build-test/tests/fuzz/fuzz_waits.started";
    std::filesystem::remove(started);
    return RunCommand("PATH='" + (tree_ / "bin") + "':\"$PATH\" GAME_JOBS=1 setsid --wait bash -c \"bash '" +
                      (tree_ / script) + "' " + arguments + " & script=\\$!; for i in \\$(seq 200); do [ -e '" +
                      started + "' ] && break; sleep 0.05; done; kill -" + signal + " \\$script; wait \\$script\"");
  }

  void WriteProgram(const std::string& name, const std::string& body) const {
    tree_.Write(name, "#!/usr/bin/env bash\n" + body);
    std::filesystem::permissions(tree_ / name, std::filesystem::perms::owner_all);
  }

  // In a process group of its own, which a target may signal.
  CommandRun Fuzz(const std::string& arguments) const {
    return RunCommand("PATH='" + (tree_ / "bin") + "':\"$PATH\" GAME_JOBS=2 setsid --wait bash '" +
                      (tree_ / "tools/fuzz.sh") + "' " + arguments);
  }

  bool Built() const { return std::filesystem::exists(tree_ / "cmake-called"); }

  fixture::TempFolder tree_{"fuzz_script"};
};

TEST_F(FuzzScript, AWrongCallPrintsTheUsageAndBuildsNothing) {
  const struct {
    const char* call;
    std::string said;
  } cases[] = {
      {"", FUZZ_USAGE},
      {"quick", FUZZ_USAGE},
      {"quick x", FUZZ_USAGE},
      {"quick 1 x", FUZZ_USAGE},
      {"quick 1 2 3", FUZZ_USAGE},
      {"all", FUZZ_USAGE},
      {"all 1 2", FUZZ_USAGE},
      {"deep 1", FUZZ_USAGE},
      {"deep x 1", FUZZ_USAGE},
      {"list x", FUZZ_USAGE},
      {"nosuch 1", "no fuzz target 'nosuch' (bash tools/fuzz.sh list names them)\n" + FUZZ_USAGE},
      {"deep 1 1 quick nosuch", "no fuzz target 'nosuch' (bash tools/fuzz.sh list names them)\n" + FUZZ_USAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const CommandRun run = Fuzz(c.call);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, c.said);
    EXPECT_FALSE(Built());
  }
}

TEST_F(FuzzScript, ARunTheLeakCheckerItselfEndedIsRunOnceMore) {
  const CommandRun once = Fuzz("once 1");
  EXPECT_EQ(once.status, 0) << once.out;
  EXPECT_EQ(once.out, "fuzz_once: 7 runs, no finding\n");
  // The input the failed run wrote is no finding: it lies beside its log.
  EXPECT_TRUE(std::filesystem::is_empty(tree_ / "build-test/findings/once"));
  EXPECT_TRUE(std::filesystem::exists(tree_ / "build-test/logs/once.log.leak-checker"));
  EXPECT_TRUE(std::filesystem::exists(tree_ / "build-test/logs/once.log.leak-checker-input"));
  const CommandRun always = Fuzz("always 1");
  EXPECT_EQ(always.status, 1) << always.out;
  EXPECT_NE(always.out.find("fuzz_always: FINDING (exit status 1) after 5 runs"), std::string::npos) << always.out;
}

// A loaded machine makes ordinary inputs slow: a slow input is named and set
// aside, out of the findings, and the run goes on as one without a finding.
TEST_F(FuzzScript, ASlowInputIsNamedButIsNoFindingInEveryMode) {
  // all runs these two only: none is stopped from outside.
  ListTargets({"quick", "slow"});
  const std::string slowNamed =
      "  an input slower than 10 s (no finding): " + (tree_ / "build-test/slow/slow/slow-unit-5b") + "\n";
  const struct {
    const char* call;
    std::vector<std::string> said;
  } cases[] = {
      {"quick 1", {"fuzz_quick: 5 runs, no finding\n"}},
      {"slow 1", {"fuzz_slow: 5 runs, no finding\n", slowNamed}},
      {"all 1", {"fuzz_quick: 5 runs, no finding\n", "fuzz_slow: 5 runs, no finding\n", slowNamed}},
      {"deep 5 60 quick slow", {"| quick | 5 |", "| slow | 5 |", "| runs | none |\n", slowNamed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const CommandRun run = Fuzz(c.call);
    EXPECT_EQ(run.status, 0) << run.out;
    for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(run.out.find("FINDING"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(tree_ / "build-test/findings/slow/slow-unit-5b"));
  }
}

// Each seed runs once alone before the target fuzzes, and its run time is
// printed, slowest first, after the target's line; a seed that ended its run
// is named first. A target without seeds prints none.
TEST_F(FuzzScript, EachSeedsRunTimeIsPrintedSlowestFirst) {
  ListTargets({"quick", "seeded", "unended"});
  std::filesystem::copy_file(tree_ / "build-test/tests/fuzz/fuzz_seeded", tree_ / "build-test/tests/fuzz/fuzz_unended");
  WriteSeeds("seeded", {{"a.png", "3"}, {"slow.jpg", "2500"}, {"b.tif", "40"}});
  WriteSeeds("unended", {{"a.png", "3"}, {"b.tif", "crash"}, {"c.bmp", "1"}});
  const std::string seeded =
      "  seeds of fuzz_seeded (3, 2543 ms in all), slowest first: slow.jpg 2500 ms, b.tif 40 ms, a.png 3 ms\n";
  const std::string unended =
      "  seeds of fuzz_unended (2, 3 ms in all), slowest first: b.tif did not end, a.png 3 ms\n";
  const struct {
    const char* call;
    std::vector<std::string> said;
  } cases[] = {
      {"seeded 1", {"fuzz_seeded: 5 runs, no finding\n" + seeded}},
      {"unended 1", {"fuzz_unended: 5 runs, no finding\n" + unended}},
      {"all 1", {"fuzz_quick: 5 runs, no finding\nfuzz_seeded: 5 runs, no finding\n" + seeded, unended}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const CommandRun run = Fuzz(c.call);
    EXPECT_EQ(run.status, 0) << run.out;
    for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(run.out.find("seeds of fuzz_quick"), std::string::npos) << run.out;
  }
}

// A run stopped from outside is no finding, and the script's status says
// what stopped it: 128 + the signal (Ctrl+C, which libFuzzer answers with
// 72, as 130).
TEST_F(FuzzScript, ARunStoppedFromOutsideIsNoFinding) {
  const struct {
    const char* call;
    int status;
    std::vector<std::string> said;
    std::vector<std::string> unsaid;
  } cases[] = {
      {"stopped 1",
       128 + SIGINT,
       {"fuzz_stopped: stopped from outside (exit status 72) after 300 runs, no finding\n"},
       {"FINDING"}},
      {"killed 1",
       128 + SIGKILL,
       {"fuzz_killed: stopped from outside (exit status 137) after 64 runs, no finding\n"},
       {"FINDING"}},
      // A TERM or HUP to the script's group: the script says so too.
      {"termed 1",
       128 + SIGTERM,
       {"fuzz_termed: stopped from outside (exit status 72) after 40 runs, no finding\n"},
       {"FINDING"}},
      {"hupped 1",
       128 + SIGHUP,
       {"fuzz_hupped: stopped from outside (exit status 129) after 40 runs, no finding\n"},
       {"FINDING"}},
      {"deep 5 60 termed", 128 + SIGTERM, {"| termed | 40 |", "| stopped from outside | none |\n"}, {"FINDING"}},
      // Ctrl+C stops the whole run: it gives the status.
      {"deep 5 60 stopped killed",
       128 + SIGINT,
       {"| stopped | 300 |", "| killed | 64 |", "| stopped from outside | none |\n"},
       {"FINDING"}},
      // Two at once: once started beside stopped; after its Ctrl+C, always and
      // killed do not start.
      {"all 1",
       128 + SIGINT,
       {"fuzz_quick: 5 runs", "fuzz_slow: 5 runs", "fuzz_stopped: stopped from outside", "fuzz_once: 7 runs"},
       {"fuzz_always", "fuzz_killed", "fuzz_termed", "fuzz_hupped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const CommandRun run = Fuzz(c.call);
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    for (const std::string& line : c.unsaid)
      EXPECT_EQ(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(tree_ / "build-test/findings/stopped"));
  EXPECT_TRUE(std::filesystem::is_empty(tree_ / "build-test/findings/killed"));
}

// A timeout or a plain kill signals the script alone: it stops the target
// running, says so as for its group, and names the targets it did not start.
TEST_F(FuzzScript, ATermOrHupToTheScriptAloneStopsItsTargetsAndSaysSo) {
  ListTargets({"waits", "quick", "slow"});
  const std::string notRun = "stopped from outside before these targets started: quick slow\n";
  // With seeds, the signal comes while they run: the run does not start.
  const struct {
    const char* call;
    const char* signal;
    int status;
    std::vector<std::string> said;
    bool seeded = false;
  } cases[] = {
      {"waits 1",
       "TERM",
       128 + SIGTERM,
       {"fuzz_waits: stopped from outside (exit status 72) after 40 runs, no finding\n"}},
      {"waits 1",
       "TERM",
       128 + SIGTERM,
       {"fuzz_waits: stopped from outside (exit status 72) after 40 runs, no finding\n"},
       true},
      {"all 1", "HUP", 128 + SIGHUP, {"fuzz_waits: stopped from outside (exit status 72)", notRun}, true},
      {"waits 1",
       "HUP",
       128 + SIGHUP,
       {"fuzz_waits: stopped from outside (exit status 72) after 40 runs, no finding\n"}},
      {"all 1",
       "TERM",
       128 + SIGTERM,
       {"fuzz_waits: stopped from outside (exit status 72) after 40 runs, no finding\n", notRun}},
      {"deep 5 60", "HUP", 128 + SIGHUP, {"| waits | 40 |", "| stopped from outside | none |\n", notRun}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.signal + (c.seeded ? ", seeded" : ""));
    std::filesystem::remove_all(tree_ / "build-test/tests/fuzz/seeds/waits");
    if (c.seeded) WriteSeeds("waits", {{"a.png", "3"}});
    const CommandRun run = FuzzSignalledAlone(c.call, c.signal);
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const std::string& line : c.said) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // The target did not run its time out, nor did the others start.
    EXPECT_EQ(run.out.find("99 runs"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("fuzz_quick"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("FINDING"), std::string::npos) << run.out;
  }
}

// The stop handler signals the jobs still running only: a job that ended
// may have left its number to another process. Each part of all that ran a
// target (the target's parent) is one job of the script; the script runs
// with every TERM it sends noted. The handler of before, which
// signalled every job the script had started, reproduced in a copy of the
// script, fails the check.
TEST_F(FuzzScript, AStopSignalsOnlyTheJobsStillRunning) {
  ListTargets({"parent", "waits"});
  const std::string sent = tree_ / "sent";
  tree_.Write("noted.sh", "kill() { [ \"$1\" != -TERM ] || echo \"$2\" >>'" + sent +
                              "'; builtin kill \"$@\"; }\nexport -f kill\nexec bash '" + (tree_ / "tools/fuzz.sh") +
                              "' \"$@\"\n");
  // all runs parent, then waits, each in a part of the script, and is
  // stopped by a TERM while waits runs: the numbers it signalled.
  const auto signalled = [&] {
    std::filesystem::remove(sent);
    const CommandRun run = FuzzSignalledAlone("all 1", "TERM", "noted.sh");
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.out;
    std::istringstream lines(fixture::ReadGameFile(tree_.Path(), "sent").value_or(""));
    std::set<std::string> pids;
    for (std::string pid; std::getline(lines, pid);) pids.insert(pid);
    return pids;
  };
  // The number of the part that ran target, as the target noted it.
  const auto partOf = [&](const char* target) {
    const std::string noted =
        fixture::ReadGameFile(tree_.Path(), "build-test/tests/fuzz/fuzz_" + std::string(target) + ".started")
            .value_or("");
    return noted.substr(0, noted.find('\n'));
  };
  const std::set<std::string> pids = signalled();
  EXPECT_EQ(pids.count(partOf("waits")), 1u);
  EXPECT_EQ(pids.count(partOf("parent")), 0u);
  // The handler of before: besides the jobs running, every part the script
  // started.
  std::string script = fixture::ReadGameFile(tree_.Path(), "tools/fuzz.sh").value_or("");
  const auto plant = [&script](const std::string& from, const std::string& to) {
    const size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
  };
  plant("for job in $(jobs -pr); do", "for job in $(jobs -pr) \"${started[@]}\"; do");
  plant("stop_signal=0\n", "stop_signal=0\nstarted=()\n");
  plant("      pids+=($!)", "      pids+=($!)\n      started+=($!)");
  tree_.Write("tools/fuzz.sh", script);
  SCOPED_TRACE("the handler of before");
  EXPECT_EQ(signalled().count(partOf("parent")), 1u);
}

// A cost finding (a slow frame, too much memory) counts when the input
// replayed alone meets it again; else the input is set aside as a slow one
// and the run is made once more.
TEST_F(FuzzScript, ACostFindingCountsOnlyWhenTheInputAloneMeetsItAgain) {
  ListTargets({"costly", "costonce"});
  const CommandRun costly = Fuzz("costly 1");
  EXPECT_EQ(costly.status, 1) << costly.out;
  EXPECT_NE(costly.out.find("fuzz_costly: FINDING (exit status 1) after 9 runs"), std::string::npos) << costly.out;
  EXPECT_TRUE(std::filesystem::exists(tree_ / "build-test/findings/costly/crash-c0"));
  const CommandRun once = Fuzz("costonce 1");
  EXPECT_EQ(once.status, 0) << once.out;
  EXPECT_EQ(once.out, "  an input over a cost bound in the run but not alone (no finding): " +
                          (tree_ / "build-test/slow/costonce/crash-c0") + "\nfuzz_costonce: 11 runs, no finding\n");
  EXPECT_TRUE(std::filesystem::is_empty(tree_ / "build-test/findings/costonce"));
}

// A fuzz target makes a game folder of its own the current one before
// libFuzzer reads its arguments: the paths given still name what they named
// where it was started (a finding replayed, a corpus folder, the artifact
// prefix).
TEST(FuzzReplay, RelativePathsNameWhatTheyNamedWhereTheTargetStarted) {
#ifndef FUZZ_REPLAY_TARGET
  GTEST_SKIP() << "this build makes no fuzz targets";
#else
  const fixture::TempFolder folder("fuzz_replay");
  folder.Write("finding", "icon0001.png\n");
  folder.Write("corpus/seed", "icon0002.png\n");
  folder.Write("findings/.kept", "");
  const std::string target = "cd '" + folder.Path() + "' && '" + FUZZ_REPLAY_TARGET + "' ";
  const CommandRun replay = RunCommand(target + "finding");
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_NE(replay.out.find("Executed " + folder.Path() + "/finding"), std::string::npos) << replay.out;
  const CommandRun fuzzed = RunCommand(target + "-runs=100 -artifact_prefix=findings/ corpus");
  EXPECT_EQ(fuzzed.status, 0) << fuzzed.out;
  // The inputs that reached new code joined the corpus.
  EXPECT_GT(std::distance(std::filesystem::directory_iterator(folder / "corpus"), {}), 1) << fuzzed.out;
#endif
}

// A target ended from outside (a sanitizer's stop, a time-out, Ctrl+C, a
// kill, to the target alone or to its process group) runs none of its exit
// handlers; its game folder beside it goes all the same.
TEST(FuzzReplay, ATargetEndedFromOutsideLeavesNoGameFolder) {
#ifndef FUZZ_REPLAY_TARGET
  GTEST_SKIP() << "this build makes no fuzz targets";
#else
  const fixture::TempFolder folder("fuzz_killed");
  folder.Write("corpus/seed", "icon0001.png\n");
  folder.Write("findings/.kept", "");
  const std::string target = FUZZ_REPLAY_TARGET;
  const std::string games = std::filesystem::path(target).parent_path() / "games";
  // The target in a process group of its own, as a shell starts a command
  // (Ctrl+C signals that group). Each wait is bounded: ten seconds for the
  // target's start, ten for its folder to go.
  folder.Write("run.sh", R"(cd "$1" || exit 1
set -m
"$2" -max_total_time=60 -artifact_prefix=findings/ corpus >log 2>&1 &
pid=$!
games=$3
present() { compgen -G "$games/game_${pid}_*" >/dev/null; }
# libFuzzer says INITED once the target's own start (the folder made) is over.
for i in $(seq 100); do grep -q INITED log && break; sleep 0.1; done
present || { echo 'no game folder'; kill -KILL $pid; exit 1; }
kill "-$4" -- "$5$pid"; wait $pid 2>/dev/null
status=$?
for i in $(seq 100); do present || { echo "gone, status $status"; exit 0; }; sleep 0.1; done
echo left; exit 1
)");
  const struct {
    const char* signal;
    const char* whom;  // "" the target, "-" its process group
    int status;        // libFuzzer answers SIGINT and SIGTERM with 72
  } cases[] = {
      {"KILL", "", 128 + SIGKILL}, {"INT", "", 72}, {"INT", "-", 72}, {"TERM", "-", 72}, {"KILL", "-", 128 + SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " to " + (*c.whom == '-' ? "the group" : "the target"));
    const CommandRun run = RunCommand("bash '" + folder.Path() + "/run.sh' '" + folder.Path() + "' '" + target + "' '" +
                                      games + "' " + c.signal + " '" + c.whom + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "gone, status " + std::to_string(c.status) + "\n");
  }
#endif
}

// The sweep runner's cost checks on the planted inputs of planted_costs
// (small bounds): a frame past its processor-time bound and memory past its
// resident bound are findings when the input run alone meets them again; an
// input that only the sweep before it made costly is set aside in slow/.
TEST(SweepCosts, ACostlyInputIsAFindingOnlyWhenItsRunAloneConfirmsIt) {
#ifndef PLANTED_COSTS
  GTEST_SKIP() << "this build makes no fuzz targets";
#else
  const struct {
    const char* parts;
    int status;
    std::string said;
    const char* written;
  } cases[] = {
      {"0 2", 0, "input burn_in_sweep: cost finding: a frame took", "slow/planted/burn_in_sweep"},
      {"1 4", 1, "cost finding: a frame took", "findings/planted/burn"},
      {"3 4", 1, "cost finding: resident memory of", "findings/planted/hold"},
      // A frame that spent a whole step budget is allowed the budget's cost.
      {"4 5", 0, "1 of the sweep's 5 inputs ran", "findings/planted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts);
    const fixture::TempFolder folder("sweep_costs");
    const CommandRun run =
        RunCommand(std::string(PLANTED_COSTS) + " " + c.parts + " '" + (folder / "findings/planted") + "'");
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(", alone too") != std::string::npos, c.status != 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << run.out;
  }
#endif
}

}  // namespace
