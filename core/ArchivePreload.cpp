/*
 * Reads the game's archives into memory within a budget of 60 % of free physical memory, capped at
 * ARCHIVE_PRELOAD_MAX_TOTAL. When the archive named after the data folder exists, only that
 * archive is considered. Otherwise each .kivo file of the data folder is tried in listing order,
 * and each accepted file's size is taken from the budget. Paths whose PreloadArchive result is
 * non-negative go into gPreloadedArchives, which ReleasePreloadedArchives walks.
 */
#include "core/ArchivePreload.h"

#include <algorithm>
#include <string>

#include "core/DataLocation.h"
#include "core/Globals.h"
#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"

namespace {

// Size of a file on disk (not through the archive layer), 0 when unknown.
int64_t DiskFileSize(const std::string& path) {
  const uint32_t file = PlatformOpenPlainFile(path.c_str());
  if (file == 0) return 0;
  const int64_t size = PlatformGetPlainFileSize(file);
  PlatformClosePlainFile(file);
  return std::max<int64_t>(size, 0);
}

// The comparisons are strict, so a file of exactly 128 MiB or exactly the remaining budget is
// skipped. A file of size 0 is skipped too, and that includes files that cannot be opened.
bool FitsOneFile(int64_t size, int64_t budget) { return size > 0 && size < ARCHIVE_PRELOAD_MAX_FILE && size < budget; }

void Preload(const std::string& path) {
  if (PreloadArchive(path) >= 0) gPreloadedArchives.push_back(path);
}

}  // namespace

void PreloadArchives() {
  gPreloadedArchives.clear();
  const double available = static_cast<double>(PlatformAvailablePhysicalMemory());
  // For example, 4,000 MiB free gives a 2,400 MiB budget, which is under the 3,000 MiB cap.
  int64_t budget = std::min(static_cast<int64_t>(available * 0.6), ARCHIVE_PRELOAD_MAX_TOTAL);

  // "Data/" gives "Data.kivo", whatever extension the key file chose.
  const std::string single = DataArchivePath(".kivo");
  if (PlatformIsPlainFile(single)) {
    if (FitsOneFile(DiskFileSize(single), budget)) Preload(single);
    // Once the single archive exists, the folder is never searched, even when that archive is too
    // large to pre-load.
    return;
  }

  PlatformFoundFile found;
  const int search = PlatformFindPlainFiles((gDataPath + "*.kivo").c_str(), &found);
  if (search == -1) return;
  do {
    if (found.isFolder) continue;
    const std::string path = gDataPath + found.name;
    const int64_t size = DiskFileSize(path);
    if (!FitsOneFile(size, budget)) continue;
    budget -= size;  // taken whether or not the pre-load then works
    Preload(path);
    PlatformProcessMessages();
  } while (PlatformFindNextPlainFile(search, &found) == 0);
  PlatformFindPlainClose(search);
}

void ReleasePreloadedArchives() {
  for (const std::string& path : gPreloadedArchives) ReleasePreloadedArchive(path);
}
