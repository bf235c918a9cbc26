#include "tests/fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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

void Prepare() {
  InstallRuntimeHooks();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string pattern = (GamesFolder() / "game_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || !fixture::WriteMinimalGame(pattern) || chdir(pattern.c_str()) != 0) {
    std::fprintf(stderr, "fuzz: cannot prepare a game folder in %s\n", pattern.c_str());
    std::abort();
  }
  gFolder = pattern + "/";
  std::atexit(RemoveGameFolder);
  gGameFolder = gFolder;
  gDataFolderName = gFolder + "Data/";
  gDataPath = gDataFolderName;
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Prepare();
  return 0;
}
