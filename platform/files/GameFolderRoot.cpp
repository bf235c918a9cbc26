#include "platform/files/GameFolderRoot.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/PlatformFile.h"
#include "platform/PlatformFileSource.h"
#include "platform/files/BelowResolve.h"

namespace platform_files {

namespace {

std::atomic<ReadRootSource> gReadRootSource{nullptr};

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The root's real path (every link followed), ending in "/": a path made
// from the current folder, which the system gives with links resolved, is
// still known to lie inside the root. Looked up once per root that exists.
std::string RealFormOf(const std::string& fullRoot) {
  static std::mutex mutex;
  static std::string lastRoot;
  static std::string lastReal;
  std::lock_guard lock(mutex);
  if (fullRoot != lastRoot || lastReal.empty()) {
    lastRoot = fullRoot;
    lastReal = WithSlash(PlatformGetRealPath(fullRoot));
  }
  return lastReal;
}

}  // namespace

bool TakeBelowRoot(const std::string& path, std::string& root, std::string& relative) {
  const ReadRootSource source = gReadRootSource.load();
  root = source != nullptr ? source() : std::string();
  if (root.empty() || path.empty()) return false;
  const std::string full = PlatformGetFullPath(path);
  const std::string fullRoot = WithSlash(PlatformGetFullPath(root));
  for (const std::string& prefix : {fullRoot, RealFormOf(fullRoot)}) {
    if (!prefix.empty() && full.size() > prefix.size() && full.starts_with(prefix)) {
      relative = full.substr(prefix.size());
      return true;
    }
  }
  return false;
}

void TellLinkLeadsOutside(const std::string& root, const std::string& relative) {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::string link = FindLinkLeadingOutside(root, relative);
  if (link.empty()) link = relative;
  const std::lock_guard lock(mutex);
  if (!told.insert(link).second) return;
  std::fprintf(stderr, "Game: %s is a link that leads outside the game folder; it is not followed.\n", link.c_str());
}

}  // namespace platform_files

void PlatformSetReadRootSource(ReadRootSource source) { platform_files::gReadRootSource.store(source); }
