#include "tests/fuzz/SweepRunner.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/RunCost.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The fuzz targets' time limit of one input (tools/fuzz.sh).
constexpr unsigned INPUT_SECONDS_LIMIT = 25;
// The status of a run alone (PROGRAM alone FILE) that met a cost finding.
constexpr int COST_CONFIRMED_STATUS = 3;

const char* gSweepName = "";
const SweepInput* gRunning = nullptr;
// Made before the input runs: reporting it allocates nothing.
std::string gFindingPath;

void WriteText(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

// Safe in a signal handler and in the sanitizers' last moments.
void ReportRunningInput() {
  if (gRunning == nullptr) return;
  WriteText(gSweepName);
  WriteText(": the run ended in input ");
  WriteText(gRunning->name.c_str());
  WriteText("\n");
  const int file = open(gFindingPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return;
  (void)!write(file, gRunning->bytes.data(), gRunning->bytes.size());
  close(file);
}

// The cost finding of the input running, empty without one.
std::string gCostFinding;

void NoteCostFinding(const char* line) { gCostFinding = line; }

void RunInput(const SweepInput& input) {
  gCostFinding.clear();
  alarm(INPUT_SECONDS_LIMIT);
  LLVMFuzzerTestOneInput(input.bytes.data(), input.bytes.size());
  alarm(0);
}

// PROGRAM alone FILE: the input of FILE run once in a fresh process, which
// ends with COST_CONFIRMED_STATUS when it meets a cost finding again.
int RunAlone(const char* path, int argc, char** argv) {
  std::ifstream file(path, std::ios::binary);
  SweepInput input{path, {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
  LLVMFuzzerInitialize(&argc, &argv);
  gRunning = &input;
  gFindingPath = std::string(path) + ".alone";
  RunInput(input);
  gRunning = nullptr;
  if (gCostFinding.empty()) return 0;
  std::fprintf(stderr, "%s\n", gCostFinding.c_str());
  return COST_CONFIRMED_STATUS;
}

// Whether the input at path meets its cost finding again when run alone,
// in a process of its own.
bool ConfirmedAlone(const std::string& path) {
  std::string program = "/proc/self/exe";
  std::string mode = "alone";
  std::string file = path;
  char* childArgv[] = {program.data(), mode.data(), file.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, childArgv, environ) != 0) return true;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

void WriteInput(const SweepInput& input, const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.bytes.data()), static_cast<std::streamsize>(input.bytes.size()));
}

void EndOverTime(int) {
  WriteText(gSweepName);
  WriteText(": an input ran over its time\n");
  ReportRunningInput();
  _exit(1);
}

}  // namespace

int RunSweep(const Sweep& sweep, int argc, char** argv) {
  gSweepName = sweep.name;
  fuzz::SetCostFindingHandler(NoteCostFinding);
  signal(SIGALRM, EndOverTime);
  if (argc == 3 && std::strcmp(argv[1], "alone") == 0) return RunAlone(argv[2], argc, argv);
  if (argc != 4 || std::atoi(argv[1]) < 0 || std::atoi(argv[1]) >= std::atoi(argv[2])) {
    std::fprintf(stderr, "usage: %s PART PARTS FOLDER, %s alone FILE\n", argv[0], argv[0]);
    return 2;
  }
  const size_t part = static_cast<size_t>(std::atoi(argv[1]));
  const size_t parts = static_cast<size_t>(std::atoi(argv[2]));
  // Absolute: the target runs in a game folder of its own.
  const std::filesystem::path findings = std::filesystem::absolute(argv[3]);
  // Beside findings/, as tools/fuzz.sh keeps its slow inputs.
  const std::filesystem::path slow = findings.parent_path().parent_path() / "slow" / findings.filename();
  std::error_code ec;
  std::filesystem::create_directories(findings, ec);
  LLVMFuzzerInitialize(&argc, &argv);
  __sanitizer_set_death_callback(ReportRunningInput);
  const std::vector<SweepInput> inputs = sweep.inputs();
  size_t ran = 0;
  for (size_t i = part; i < inputs.size(); i += parts) {
    gFindingPath = (findings / inputs[i].name).string();
    gRunning = &inputs[i];
    RunInput(inputs[i]);
    if (!gCostFinding.empty()) {
      WriteInput(inputs[i], gFindingPath);
      if (ConfirmedAlone(gFindingPath)) {
        std::fprintf(stderr, "%s: %s, alone too\n", sweep.name, gCostFinding.c_str());
        ReportRunningInput();
        return 1;
      }
      // Its run was cut short: the sweep's check has nothing to look at.
      std::filesystem::create_directories(slow, ec);
      std::filesystem::rename(gFindingPath, slow / inputs[i].name, ec);
      std::fprintf(stderr, "%s: input %s: %s, not alone (no finding): %s\n", sweep.name, inputs[i].name.c_str(),
                   gCostFinding.c_str(), (slow / inputs[i].name).c_str());
      ++ran;
      continue;
    }
    const std::string failed = sweep.check != nullptr ? sweep.check(inputs[i]) : std::string();
    if (!failed.empty()) {
      std::fprintf(stderr, "%s: %s\n", sweep.name, failed.c_str());
      ReportRunningInput();
      return 1;
    }
    ++ran;
  }
  gRunning = nullptr;
  std::printf("%zu of the sweep's %zu inputs ran\n", ran, inputs.size());
  return 0;
}
