// Reads racing a swapped folder: the program as a whole process reads
// "Swap/secret.txt" into a string 30,000 times (file to string) while other
// processes exchange the folder "Swap" in a loop, as fast as they can, with a
// link to a folder outside the game ("SwapLink"); in the second row also with
// links that stay inside the game ("InLink" to "Inner/Swap", whose
// secret.txt is itself a link to a file beside it, and "RootLink" naming the
// same folder from the system's root) and with a link that climbs out by
// ".." ("UpLink"), so that the folder under the name changes
// between a real one, links the reads follow and links they refuse. ReadRace
// reports how many reads returned the outside file (outside_reads; it must be
// 0), the inside file (inside_reads), the file behind the inside links
// (linked_reads), and nothing (refused_reads: the check or the open met a
// link that leads out).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/WholeProcessRun.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int RACE_READS = 30000;

// Each round sets S1 to "-", reads the file into it ("I" inside, "O" outside,
// "<NoFile>" or the "-" kept when refused) and appends S1 to S2; S2 is
// written once at the end.
std::string RaceGame() {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\nmap Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Race\"\n    start autorun\n    condition 2000000 == 0\n"
         "    cmd 179 " +
         std::to_string(RACE_READS) +
         "\n"
         "    cmd 122 3000001 0 0 \"-\" indent 1\n"
         "    cmd 122 3000001 0x500 0 \"Swap/secret.txt\" indent 1\n"
         "    cmd 122 3000002 0x100 0 \"\\\\s[1]/\" indent 1\n"
         "    cmd 0 indent 1\n"
         "    cmd 498\n"
         "    cmd 122 3000002 0x600 0 \"reads.txt\" 0\n"
         "    cmd 175\n  end\nend\n";
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Exchanges the two entries of the game folder in a loop, in a process of
// its own, until killed.
pid_t StartSwapper(const std::string& first, const std::string& second) {
  const pid_t swapper = fork();
  if (swapper == 0) {
    for (;;) renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
  }
  return swapper;
}

// state.range(0): 0 swaps the outside link only, 1 the links inside too.
void ReadRace(benchmark::State& state) {
  const bool insideLinks = state.range(0) != 0;
  const fixture::TempFolder temp("bench_read_race");
  const std::string folder = temp / "game";
  std::filesystem::create_directories(folder);
  if (!fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, RaceGame())) {
    return state.SkipWithError("the game could not be written");
  }
  temp.Write("game/Swap/secret.txt", "I");
  temp.Write("outside/Swap/secret.txt", "O");
  std::filesystem::create_directory_symlink(temp / "outside/Swap", temp / "game/SwapLink");
  std::vector<std::string> partners = {"SwapLink"};
  if (insideLinks) {
    temp.Write("game/Inner/Swap/real.txt", "L");
    std::filesystem::create_symlink("real.txt", temp / "game/Inner/Swap/secret.txt");
    std::filesystem::create_directory_symlink("Inner/Swap", temp / "game/InLink");
    std::filesystem::create_directory_symlink("../outside/Swap", temp / "game/UpLink");
    std::filesystem::create_directory_symlink(temp / "game/Inner/Swap", temp / "game/RootLink");
    partners.insert(partners.end(), {"InLink", "UpLink", "RootLink"});
  }
  for (auto _ : state) {
    std::vector<pid_t> swappers;
    for (const std::string& partner : partners)
      swappers.push_back(StartSwapper(folder + "/Swap", folder + "/" + partner));
    WholeProcessRun run;
    const bool ran = run.Start(folder, 1000) && run.WaitForFile("reads.txt") && run.Finish();
    for (const pid_t swapper : swappers) {
      kill(swapper, SIGKILL);
      waitpid(swapper, nullptr, 0);
    }
    if (!ran) return state.SkipWithError("the program did not finish its reads");
    const std::string reads = fixture::ReadGameFile(folder, "reads.txt").value_or("");
    state.counters["reads"] = CountOf(reads, "/");
    state.counters["outside_reads"] = CountOf(reads, "O/");
    state.counters["inside_reads"] = CountOf(reads, "I/");
    state.counters["linked_reads"] = CountOf(reads, "L/");
    state.counters["refused_reads"] = CountOf(reads, "<NoFile>/") + CountOf(reads, "-/");
  }
}

}  // namespace

BENCHMARK(ReadRace)->ArgName("inside_links")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
