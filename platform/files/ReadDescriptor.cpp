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

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformTest.h"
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

}  // namespace

void PlatformSetReadOpenHook(PlatformReadOpenHook hook) { gReadOpenHook.store(hook); }

int PlatformOpenReadDescriptor(const std::string& path) {
  if (path.empty()) return -1;
  if (const PlatformReadOpenHook hook = gReadOpenHook.load()) hook(path);
  std::string root;
  std::string relative;
  if (!platform_files::TakeBelowRoot(path, root, relative)) return OpenNamed(path);
  const int descriptor = PlatformOpenReadableBelow(root, relative);
  if (descriptor < 0 && errno == EXDEV) platform_files::TellLinkLeadsOutside(root, relative);
  return descriptor;
}

std::string PlatformDescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
