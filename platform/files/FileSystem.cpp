// File-system helpers that resolve letter case like every read does, so a
// write lands on the file the game reads back. New names take the case given.
//
// Every write of a path below the game folder, however it is spelled, goes
// through the walk of PlatformFileBelow.h, as reads do: a link planted there
// never leads a write out of the folder, and a pipe never holds one. So does
// a relative path while the current folder lies elsewhere. The checks and
// listings of a path below the game folder are walked the same way, so what
// they answer never comes from beyond a link that leads out. Absolute paths
// outside the game folder (the test interface's files) are used as named.
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/files/BelowResolve.h"
#include "platform/files/GameFolderRoot.h"
#include "platform/files/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using platform_files::Descriptor;
using platform_files::ForgetParentListing;
using platform_files::LastStep;

namespace {

// A path as given, without trailing separators (so "a/b/" names the folder b).
std::string Resolve(const std::string& path) {
  std::string resolved = PlatformResolvePath(path);
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

// What stands at path (st_mode 0: nothing), links followed or, with
// LINK_KEPT, the last one seen as itself. A path below the game folder is
// walked as its reads are, so no answer comes from beyond a link that leads
// out: that link is named on standard error and nothing is there.
struct stat EntryAt(const std::string& path, LastStep last) {
  struct stat seen {};
  if (path.empty()) return seen;
  std::string root;
  std::string relative;
  if (!platform_files::TakeBelowRoot(path, root, relative)) {
    const std::string resolved = Resolve(path);
    const int found = last == LastStep::LINK_FOLLOWED ? stat(resolved.c_str(), &seen) : lstat(resolved.c_str(), &seen);
    if (found != 0) seen = {};
    return seen;
  }
  std::string leaf;
  const Descriptor folder(platform_files::OpenParentBelow(root, relative, last, leaf, seen));
  if (!folder.Valid()) {
    if (errno == EXDEV) platform_files::TellLinkLeadsOutside(root, relative);
    seen = {};
  }
  return seen;
}

// Where a write of path is walked from: the game folder for a path below it,
// the current folder for another relative path; false for an absolute path
// elsewhere.
bool TakeWalkedPlace(const std::string& path, std::string& root, std::string& relative) {
  if (platform_files::TakeBelowRoot(path, root, relative)) return true;
  if (path.empty() || path.front() == '/') return false;
  root.clear();
  relative = path;
  return true;
}

}  // namespace

bool PlatformFileExists(const std::string& path) { return EntryAt(path, LastStep::LINK_FOLLOWED).st_mode != 0; }

bool PlatformIsFolder(const std::string& path) { return S_ISDIR(EntryAt(path, LastStep::LINK_FOLLOWED).st_mode); }

bool PlatformIsPlainFile(const std::string& path) { return S_ISREG(EntryAt(path, LastStep::LINK_FOLLOWED).st_mode); }

bool PlatformIsLink(const std::string& path) { return S_ISLNK(EntryAt(path, LastStep::LINK_KEPT).st_mode); }

std::string PlatformGetRealPath(const std::string& path) {
  if (path.empty()) return {};
  char* real = realpath(Resolve(path).c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result = real;
  std::free(real);
  return result;
}

bool PlatformMakeFolder(const std::string& path) {
  if (path.empty()) return false;
  std::string root;
  std::string relative;
  if (TakeWalkedPlace(path, root, relative)) return PlatformMakeFolderBelow(root, relative);
  const std::string resolved = Resolve(path);
  if (mkdir(resolved.c_str(), 0755) == 0) {
    ForgetParentListing(resolved);
    return true;
  }
  struct stat info {};
  return errno == EEXIST && stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformCopyFile(const std::string& source, const std::string& destination) {
  const int input = PlatformOpenReadDescriptor(Resolve(source));
  if (input < 0) return false;
  std::FILE* output = PlatformOpenFileForWriting(destination, "wbe");
  bool ok = output != nullptr;
  std::vector<char> buffer(1 << 16);
  while (ok) {
    const ssize_t got = read(input, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = std::fwrite(buffer.data(), 1, static_cast<size_t>(got), output) == static_cast<size_t>(got);
  }
  close(input);
  if (output != nullptr && std::fclose(output) != 0) ok = false;
  return ok;
}

bool PlatformDeleteFile(const std::string& path) {
  if (path.empty()) return false;
  std::string root;
  std::string relative;
  if (TakeWalkedPlace(path, root, relative)) return PlatformDeleteFileBelow(root, relative);
  const std::string resolved = Resolve(path);
  struct stat info {};
  if (lstat(resolved.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (unlink(resolved.c_str()) != 0) return false;
  ForgetParentListing(resolved);
  return true;
}

bool PlatformRemoveFolder(const std::string& path) {
  if (path.empty()) return false;
  std::string root;
  std::string relative;
  if (TakeWalkedPlace(path, root, relative)) return PlatformRemoveFolderBelow(root, relative);
  const std::string resolved = Resolve(path);
  if (rmdir(resolved.c_str()) != 0) return false;
  ForgetParentListing(resolved);
  return true;
}

namespace {

// Refuses rather than replaces: like Windows' rename, the destination must be
// free.
bool RenameNamed(const std::string& source, const std::string& destination) {
  const std::string from = Resolve(source);
  const std::string to = Resolve(destination);
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return false;
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
  } else if (errno == EEXIST || rename(from.c_str(), to.c_str()) != 0) {
    return false;
  }
  ForgetParentListing(from);
  ForgetParentListing(to);
  return true;
}

}  // namespace

bool PlatformRenameFile(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return false;
  std::string sourceRoot;
  std::string from;
  std::string destinationRoot;
  std::string to;
  const bool sourceWalked = TakeWalkedPlace(source, sourceRoot, from);
  const bool destinationWalked = TakeWalkedPlace(destination, destinationRoot, to);
  if (!sourceWalked && !destinationWalked) return RenameNamed(source, destination);
  // Both ends below the one folder, or no move.
  return sourceWalked && destinationWalked && sourceRoot == destinationRoot &&
         PlatformMoveFileBelow(sourceRoot, from, to, false);
}

std::vector<std::string> PlatformListFolder(const std::string& path) {
  std::string root;
  std::string relative;
  if (platform_files::TakeBelowRoot(path, root, relative)) {
    std::vector<std::string> names = PlatformListFolderBelow(root, relative);
    if (names.empty() && PlatformLeadsOutside(root, relative)) platform_files::TellLinkLeadsOutside(root, relative);
    return names;
  }
  const std::string resolved = path.empty() ? "." : Resolve(path);
  DIR* dir = opendir(resolved.c_str());
  if (dir == nullptr) return {};
  return platform_files::TakeSortedNames(dir);
}

std::FILE* PlatformOpenFileForWriting(const std::string& path, const char* mode) {
  if (path.empty() || mode == nullptr) return nullptr;
  std::string root;
  std::string relative;
  if (TakeWalkedPlace(path, root, relative)) return PlatformOpenFileBelow(root, relative, mode);
  const std::string resolved = Resolve(path);
  std::FILE* file = std::fopen(resolved.c_str(), mode);
  if (file != nullptr) ForgetParentListing(resolved);
  return file;
}

bool PlatformWriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write,
                                PlatformReplaceFlush flush, const char* temporarySuffix) {
  if (path.empty()) return false;
  std::string root;
  std::string relative;
  if (TakeWalkedPlace(path, root, relative)) {
    return PlatformWriteFileBelowReplacing(root, relative, write, flush, temporarySuffix);
  }
  const std::string resolved = Resolve(path);
  const size_t slash = resolved.find_last_of('/');
  return PlatformWriteFileBelowReplacing(resolved.substr(0, std::max<size_t>(slash, 1)), resolved.substr(slash + 1),
                                         write, flush, temporarySuffix);
}

bool PlatformWriteWholeFile(const std::string& path, const void* bytes, size_t length) {
  std::FILE* file = PlatformOpenFileForWriting(path, "wb");
  if (file == nullptr) return false;
  const bool written = length == 0 || std::fwrite(bytes, 1, length, file) == length;
  return std::fclose(file) == 0 && written;
}
