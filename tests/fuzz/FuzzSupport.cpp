#include "tests/fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/RuntimeHooks.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "tools/fixture/MinimalGame.h"

namespace fuzz {
namespace {

// Thrown by the damaged-file ending below, caught in RunReader only.
struct DamagedFileEnd {};

std::string gFolder;

void RemoveGameFolder() {
  std::error_code ec;
  if (!gFolder.empty()) std::filesystem::remove_all(gFolder, ec);
}

// Beside the target, not in the system's temporary folder: every data-file
// open looks for archives standing in for each enclosing folder, and a busy
// folder above the game is listed again whenever it changed.
std::filesystem::path GamesFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path games =
      ec ? std::filesystem::temp_directory_path() / "game_fuzz" : program.parent_path() / "games";
  std::filesystem::create_directories(games, ec);
  return games;
}

// A sanitizer's stop, a time-out, Ctrl+C or a kill ends the target without
// its exit handlers. A child that waits on a pipe whose writing end only the
// target holds removes the folder when that end closes: when the target is
// gone, however it ended. The child leaves the target's process group and
// session, so that Ctrl+C or a signal to the group, which ends the target,
// does not end it before it could.
void RemoveGameFolderAfterTheEnd() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t watcher = fork();
  if (watcher == 0) {
    setsid();
    close(ends[1]);
    char byte = 0;
    while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    RemoveGameFolder();
    _exit(0);
  }
  close(ends[0]);
  if (watcher < 0) close(ends[1]);
}

void Prepare() {
  InstallRuntimeHooks();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The process number names the folder, so whose it was shows.
  std::string pattern = (GamesFolder() / ("game_" + std::to_string(getpid()) + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "fuzz: cannot make a game folder in %s\n", pattern.c_str());
    std::abort();
  }
  gFolder = pattern + "/";
  std::atexit(RemoveGameFolder);
  RemoveGameFolderAfterTheEnd();
  if (!fixture::WriteMinimalGame(pattern) || chdir(pattern.c_str()) != 0) {
    std::fprintf(stderr, "fuzz: cannot prepare a game folder in %s\n", pattern.c_str());
    std::abort();
  }
  gGameFolder = gFolder;
  gDataFolderName = gFolder + "Data/";
  gDataPath = gDataFolderName;
}

// The flags of libFuzzer whose values name files or folders (seed_inputs a
// comma-separated list of them, or "@" and a file holding that list).
constexpr std::string_view PATH_FLAGS[] = {"artifact_prefix", "exact_artifact_path", "dict",
                                           "stop_file",       "merge_control_file",  "mutation_graph_file",
                                           "data_flow_trace", "collect_data_flow",   "seed_inputs"};

std::string AbsoluteFrom(const std::string& folder, std::string_view path) {
  return path.empty() || path.front() == '/' ? std::string(path) : folder + "/" + std::string(path);
}

std::string AbsoluteList(const std::string& folder, std::string_view list) {
  if (list.starts_with('@')) return "@" + AbsoluteFrom(folder, list.substr(1));
  std::string joined;
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(',', start), list.size());
    joined += (start == 0 ? "" : ",") + AbsoluteFrom(folder, list.substr(start, comma - start));
    start = comma + 1;
  }
  return joined;
}

// libFuzzer reads its arguments only after LLVMFuzzerInitialize, which makes
// the game folder the current one: the paths among them (inputs, corpus
// folders, the files and prefixes of PATH_FLAGS) are made absolute first, so
// that they name what they named where the target was started. What follows
// -ignore_remaining_args=1 is the target's own, and left as it is.
void MakePathArgumentsAbsolute(int argc, char**& argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const std::string started = std::filesystem::current_path().string();
  arguments.assign(argv, argv + argc);
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (argument == "-ignore_remaining_args=1") break;
    if (!argument.starts_with('-')) {
      argument = AbsoluteFrom(started, argument);
      continue;
    }
    for (const std::string_view flag : PATH_FLAGS) {
      const std::string prefix = "-" + std::string(flag) + "=";
      if (!argument.starts_with(prefix)) continue;
      const std::string_view value = std::string_view(argument).substr(prefix.size());
      argument = prefix + (flag == "seed_inputs" ? AbsoluteList(started, value) : AbsoluteFrom(started, value));
      break;
    }
  }
  pointers.clear();
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  argv = pointers.data();
}

}  // namespace

const std::string& GameFolder() { return gFolder; }

bool RunReader(void (*read)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
  try {
    read(data, size);
    return true;
  } catch (const DamagedFileEnd&) {
    return false;
  }
}

void WriteGameFile(const std::string& relativePath, const uint8_t* data, size_t size) {
  const std::filesystem::path path = std::filesystem::path(gFolder) / relativePath;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

InputParts SplitInput(const uint8_t* data, size_t size) {
  InputParts parts;
  if (size < 2) return parts;
  const size_t length = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  parts.first.assign(data + 2, data + 2 + length);
  parts.second.assign(data + 2 + length, data + size);
  return parts;
}

SaveSectionInput SplitSaveSection(const uint8_t* data, size_t size) {
  SaveSectionInput input;
  if (size < 2) return input;
  input.version = static_cast<int16_t>(data[0] | data[1] << 8);
  input.section.assign(data + 2, data + size);
  return input;
}

}  // namespace fuzz

// In place of the program's ending: the file is not renamed and the process
// goes on with the next input.
void AbandonDamagedFile(const std::string&) { throw fuzz::DamagedFileEnd{}; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MakePathArgumentsAbsolute(*argc, *argv);
  fuzz::Prepare();
  return 0;
}
