#include "presentation/SoundPaths.h"

#include "core/Globals.h"

namespace {

// Depth below the start after walking path; -1 once it climbed above it.
int32_t DepthAfter(const std::string& path, int32_t depth) {
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find_first_of("/\\", begin);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + begin, end - begin);
    if (part == "..") {
      if (--depth < 0) return -1;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    begin = end + 1;
  }
  return depth;
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos);
}

}  // namespace

bool SoundNameStaysInGameFolder(const std::string& name) {
  if (IsAbsolute(name)) return false;
  // A data folder given as an absolute path is the limit itself.
  const int32_t start = IsAbsolute(gDataFolderName) ? 0 : DepthAfter(gDataFolderName, 0);
  return start >= 0 && DepthAfter(name, start) >= 0;
}
