// The game's own font files, for this process only. Paths are kept absolute
// and lexically normal, so that a file added from one folder can be removed
// from another.
#include <filesystem>
#include <system_error>

#include "platform/PlatformFont.h"
#include "platform/font/FaceStore.h"
#include "platform/font/FontLookup.h"

namespace {

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? std::string() : absolute.lexically_normal().string();
}

}  // namespace

int32_t PlatformAddPrivateFont(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  if (path.empty() || absolute.empty()) return 0;
  return platform_font::AddApplicationFontFile(absolute);
}

bool PlatformRemovePrivateFont(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  const std::string name = path.empty() || absolute.empty() ? "" : platform_font::RemoveApplicationFontFile(absolute);
  if (name.empty()) return false;
  platform_font::ForgetFaces(name);
  return true;
}
