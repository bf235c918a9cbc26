#include <malloc.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/PlatformSystem.h"

uint64_t PlatformAvailablePhysicalMemory() {
  if (std::FILE* file = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file) != nullptr) {
      found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    }
    std::fclose(file);
    if (found) return static_cast<uint64_t>(kib) * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

namespace {

// Blocks below this come from the heap and are reused when freed; larger
// ones (whole data files, sound banks) are mapped and returned at once.
// 1280 x 720 pixels fit.
constexpr int RESOURCE_HEAP_BLOCK_LIMIT = 4 << 20;
// Freed memory at the heap's top kept rather than returned: two such blocks.
constexpr int RESOURCE_HEAP_KEEP_BYTES = 8 << 20;

}  // namespace

// The allocator's own rule moves its limits with the sizes freed, and
// whether two remade screen images are returned at each load then depends
// on where they happened to lie: fixed limits make it the same every run.
void PlatformKeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, RESOURCE_HEAP_BLOCK_LIMIT);
  mallopt(M_TRIM_THRESHOLD, RESOURCE_HEAP_KEEP_BYTES);
}

int64_t PlatformDiskFreeBytes(const std::string& path) {
  struct statvfs stats {};
  if (statvfs(path.c_str(), &stats) != 0) return -1;
  return static_cast<int64_t>(stats.f_bavail) * static_cast<int64_t>(stats.f_frsize);
}

uint64_t PlatformWorkingSetBytes() {
  std::FILE* file = std::fopen("/proc/self/statm", "re");
  if (file == nullptr) return 0;
  unsigned long long size = 0;
  unsigned long long resident = 0;
  const bool read = std::fscanf(file, "%llu %llu", &size, &resident) == 2;
  std::fclose(file);
  if (!read) return 0;
  return static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}
