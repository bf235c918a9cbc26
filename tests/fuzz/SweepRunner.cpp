#include "tests/fuzz/SweepRunner.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The fuzz targets' time limit of one input (tools/fuzz.sh).
constexpr unsigned INPUT_SECONDS_LIMIT = 25;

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

void EndOverTime(int) {
  WriteText(gSweepName);
  WriteText(": an input ran over its time\n");
  ReportRunningInput();
  _exit(1);
}

}  // namespace

int RunSweep(const Sweep& sweep, int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[1]) < 0 || std::atoi(argv[1]) >= std::atoi(argv[2])) {
    std::fprintf(stderr, "usage: %s PART PARTS FOLDER\n", argv[0]);
    return 2;
  }
  gSweepName = sweep.name;
  const size_t part = static_cast<size_t>(std::atoi(argv[1]));
  const size_t parts = static_cast<size_t>(std::atoi(argv[2]));
  // Absolute: the target runs in a game folder of its own.
  const std::filesystem::path findings = std::filesystem::absolute(argv[3]);
  std::error_code ec;
  std::filesystem::create_directories(findings, ec);
  LLVMFuzzerInitialize(&argc, &argv);
  __sanitizer_set_death_callback(ReportRunningInput);
  signal(SIGALRM, EndOverTime);
  const std::vector<SweepInput> inputs = sweep.inputs();
  size_t ran = 0;
  for (size_t i = part; i < inputs.size(); i += parts) {
    gFindingPath = (findings / inputs[i].name).string();
    gRunning = &inputs[i];
    alarm(INPUT_SECONDS_LIMIT);
    LLVMFuzzerTestOneInput(inputs[i].bytes.data(), inputs[i].bytes.size());
    alarm(0);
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
