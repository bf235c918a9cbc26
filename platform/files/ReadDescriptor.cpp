// The descriptor under every plain read.
//
// A read opens without waiting and takes only a plain file: a pipe or device
// planted under a file's name would otherwise hold the open, or the read, for
// good. A path inside the read root (the game folder) is walked from the
// root's descriptor one component at a time without following any link, so a
// link swapped in after a caller checked the path is never followed; the one
// descriptor then serves every read of that file. Paths elsewhere (the
// system's fonts and SoundFonts) are opened as named.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformFileSource.h"
#include "platform/PlatformTest.h"

namespace {

std::atomic<ReadRootSource> gReadRootSource{nullptr};
std::atomic<PlatformReadOpenHook> gReadOpenHook{nullptr};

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

// The part of path below the root, in relative; false when path lies
// elsewhere.
bool TakeBelowRoot(const std::string& root, const std::string& path, std::string& relative) {
  const std::string full = PlatformGetFullPath(path);
  const std::string fullRoot = WithSlash(PlatformGetFullPath(root));
  for (const std::string& prefix : {fullRoot, RealFormOf(fullRoot)}) {
    if (!prefix.empty() && full.starts_with(prefix)) {
      relative = full.substr(prefix.size());
      return true;
    }
  }
  return false;
}

// A path outside the root, links followed; anything but a plain file is
// refused before it is opened where it can be, and after in any case.
int OpenNamed(const std::string& path) {
  const std::string resolved = PlatformResolvePath(path);
  struct stat info {};
  if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int descriptor = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return -1;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

}  // namespace

void PlatformSetReadRootSource(ReadRootSource source) { gReadRootSource.store(source); }

void PlatformSetReadOpenHook(PlatformReadOpenHook hook) { gReadOpenHook.store(hook); }

int PlatformOpenReadDescriptor(const std::string& path) {
  if (path.empty()) return -1;
  if (const PlatformReadOpenHook hook = gReadOpenHook.load()) hook(path);
  const ReadRootSource source = gReadRootSource.load();
  const std::string root = source != nullptr ? source() : std::string();
  std::string relative;
  if (!root.empty() && TakeBelowRoot(root, path, relative)) return PlatformOpenReadableBelow(root, relative);
  return OpenNamed(path);
}

std::string PlatformDescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
