// The descriptor under every plain read.
//
// A read opens without waiting and takes only a plain file: a pipe or device
// planted under a file's name would otherwise hold the open, or the read, for
// good. A path inside the game folder is walked from the folder's descriptor
// (PlatformFileBelow.h), so a link swapped in after a caller checked the path
// never leads out of it; the one descriptor then serves every read of that
// file. A link that leads out is refused and named on standard error, beside
// whatever report the reader makes of a file it cannot find. Paths elsewhere
// (the system's fonts and SoundFonts) are opened as named.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformTest.h"
#include "platform/files/BelowResolve.h"
#include "platform/files/GameFolderRoot.h"

namespace {

std::atomic<PlatformReadOpenHook> gReadOpenHook{nullptr};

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

// Names a link that leads out of the game folder on standard error, once
// per link: the game's own report says only that the file is missing.
void TellLinkLeadsOutside(const std::string& root, const std::string& relative) {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::string link = platform_files::FindLinkLeadingOutside(root, relative);
  if (link.empty()) link = relative;
  const std::lock_guard lock(mutex);
  if (!told.insert(link).second) return;
  std::fprintf(stderr, "Game: %s is a link that leads outside the game folder; it is not followed.\n", link.c_str());
}

}  // namespace

void PlatformSetReadOpenHook(PlatformReadOpenHook hook) { gReadOpenHook.store(hook); }

int PlatformOpenReadDescriptor(const std::string& path) {
  if (path.empty()) return -1;
  if (const PlatformReadOpenHook hook = gReadOpenHook.load()) hook(path);
  std::string root;
  std::string relative;
  if (!platform_files::TakeBelowRoot(path, root, relative)) return OpenNamed(path);
  const int descriptor = PlatformOpenReadableBelow(root, relative);
  if (descriptor < 0 && errno == EXDEV) TellLinkLeadsOutside(root, relative);
  return descriptor;
}

std::string PlatformDescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
