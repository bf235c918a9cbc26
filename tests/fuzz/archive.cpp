// An archive standing in for the data folder: opened through the archive
// layer, every folder searched and every file in it sized and read whole.
#include <string>
#include <vector>

#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Folders nest at most this deep in what the walk follows.
constexpr int WALK_DEPTH_LIMIT = 8;

void ReadFolder(const std::string& folder, int depth) {
  PlatformFoundFile found;
  const int search = PlatformFindFirstFile(folder + "*", &found);
  if (search == -1) return;
  std::vector<PlatformFoundFile> entries;
  do {
    entries.push_back(found);
  } while (PlatformFindNextFile(search, &found) == 0);
  PlatformFindClose(search);
  for (const PlatformFoundFile& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    if (entry.isFolder) {
      if (depth < WALK_DEPTH_LIMIT) ReadFolder(folder + entry.name + "/", depth + 1);
      continue;
    }
    // The size the index declares, then the file itself.
    PlatformGetFileSize(folder + entry.name);
    std::vector<uint8_t> bytes;
    PlatformReadWholeFile(folder + entry.name, bytes);
  }
}

void Read(const uint8_t* data, size_t size) {
  EndArchiveLayer();
  SetArchiveExtension("kivo");
  SetArchiveKeyString(nullptr);
  SetArchivePriority(0);
  SetUseArchives(1);
  SelectFileAccessTable(nullptr);
  fuzz::WriteGameFile("Packed.kivo", data, size);
  ReadFolder(fuzz::GameFolder() + "Packed/", 0);
  EndArchiveLayer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
