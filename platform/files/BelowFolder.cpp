// Files below a folder (the game folder), reached through the walk of
// BelowResolve.h: links on the way are followed while they stay below the
// folder. The last component is then opened, made or removed relative to its
// folder's descriptor; writes never go through a link in that place.
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformTest.h"
#include "platform/files/BelowResolve.h"
#include "platform/files/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using platform_files::Descriptor;
using platform_files::LastStep;

namespace {

// The parent folder of relative and its last component, as the walk leaves
// them (leaf and seen are filled as folder is opened).
struct Place {
  std::string leaf;
  struct stat seen {};
  Descriptor folder;

  Place(const std::string& root, const std::string& relative, LastStep last)
      : folder(platform_files::OpenParentBelow(root, relative, last, leaf, seen)) {}
  bool Valid() const { return folder.Valid(); }
  bool Exists() const { return seen.st_mode != 0; }
};

// Opens the file below root with the flags (O_NOFOLLOW always added): a read
// follows a link in the file's place while it stays below root, a write never
// does. Only a plain file is opened, and what is seen to be none is not even
// opened (a device may act on an open). -1 when it cannot.
int OpenFileBelow(const std::string& root, const std::string& relative, int flags) {
  const bool reads = (flags & O_ACCMODE) == O_RDONLY;
  const Place place(root, relative, reads ? LastStep::LINK_FOLLOWED : LastStep::LINK_KEPT);
  if (!place.Valid()) return -1;
  if (place.Exists() && !S_ISREG(place.seen.st_mode)) {
    errno = S_ISLNK(place.seen.st_mode) ? ELOOP : EINVAL;
    return -1;
  }
  Descriptor file(
      openat(place.folder.Get(), place.leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
  struct stat info {};
  if (!file.Valid() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  // O_NONBLOCK only kept a planted pipe from holding the open.
  fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  if ((flags & O_CREAT) != 0) platform_files::ForgetListingOf(place.folder.Get());
  return file.Release();
}

// A new file when the name is free (O_EXCL), else the plain file there
// opened in place with the extra flags.
int OpenForWritingBelow(const std::string& root, const std::string& relative, int inPlaceFlags) {
  const int created = OpenFileBelow(root, relative, O_WRONLY | O_CREAT | O_EXCL);
  if (created >= 0 || errno != EEXIST) return created;
  return OpenFileBelow(root, relative, O_WRONLY | inPlaceFlags);
}

// Whether the process may write the plain file seen at folder/leaf: the
// system's access check and a write bit, the file's read-only mark, which
// even a privileged process that passes every access check respects here.
bool MayWriteAt(int folder, const std::string& leaf, const struct stat& seen) {
  return (seen.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && faccessat(folder, leaf.c_str(), W_OK, AT_EACCESS) == 0;
}

// Whether a replacing write may take the place: nothing there, or a plain
// file the process may write.
bool MayReplace(const Place& place) {
  return !place.Exists() || (S_ISREG(place.seen.st_mode) && MayWriteAt(place.folder.Get(), place.leaf, place.seen));
}

// Removes what an earlier write that never finished left under the
// temporary name (or a link planted there): the entry itself, never what a
// link points to, so no leftover blocks the name or outlives the next write.
void RemoveLeftover(int folder, const std::string& temporary) {
  struct stat left {};
  if (fstatat(folder, temporary.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(left.st_mode) &&
      unlinkat(folder, temporary.c_str(), 0) == 0) {
    platform_files::ForgetListingOf(folder);
  }
}

// Flushes the descriptor's file or folder to the disk; the test interface's
// flush log gets a line naming it.
bool FlushToDisk(int descriptor, const std::string& named) {
  if (const std::string& log = PlatformGetTestSettings().flushLogPath; !log.empty()) {
    PlatformAppendTestLogLine(log, named);
  }
  return fsync(descriptor) == 0;
}

// Fills the new file through write, flushes it to the disk when asked and
// closes it; false with errno telling the first failure.
bool FillAndClose(Descriptor output, const std::function<bool(std::FILE*)>& write, PlatformReplaceFlush flush,
                  const std::string& leaf) {
  std::FILE* file = fdopen(output.Get(), "wb");
  if (file == nullptr) return false;
  output.Release();
  errno = 0;
  const bool filled = write(file) && std::fflush(file) == 0 &&
                      (flush == PLATFORM_REPLACE_UNFLUSHED || FlushToDisk(fileno(file), "file " + leaf));
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!filled) errno = error;
  return filled && closed;
}

// A new file beside the place, named its leaf + suffix, which write fills;
// moved over the place only once whole (and on the disk when flushed), so
// the place holds its old file or the new one, never a part. False, with
// errno telling the first failure, when the place may not be replaced or a
// step failed; the place then keeps what it held and nothing stays beside it.
bool ReplaceThroughNewFile(const Place& place, const char* suffix, const std::function<bool(std::FILE*)>& write,
                           PlatformReplaceFlush flush) {
  const int folder = place.folder.Get();
  const std::string temporary = place.leaf + suffix;
  RemoveLeftover(folder, temporary);
  if (!MayReplace(place)) {
    errno = EACCES;
    return false;
  }
  Descriptor output(openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!output.Valid()) return false;
  // The replaced file's permission bits carry over (the umask does not apply
  // to them): a private file stays private, a shared one stays shared. A
  // file system without modes still takes the write.
  if (place.Exists()) fchmod(output.Get(), place.seen.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
  const bool replaced = FillAndClose(std::move(output), write, flush, place.leaf) &&
                        renameat(folder, temporary.c_str(), folder, place.leaf.c_str()) == 0;
  if (replaced) {
    // The rename reaches the disk with the folder.
    if (flush == PLATFORM_REPLACE_FLUSHED) FlushToDisk(folder, "folder " + place.leaf);
  } else {
    const int error = errno;
    unlinkat(folder, temporary.c_str(), 0);
    errno = error;
  }
  platform_files::ForgetListingOf(folder);
  return replaced;
}

bool CopyDescriptor(int input, int output) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(input, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    ssize_t written = 0;
    while (written < got) {
      const ssize_t put = write(output, buffer.data() + written, static_cast<size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      written += put;
    }
  }
}

}  // namespace

bool PlatformLeadsOutside(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!platform_files::SplitComponents(relative, parts)) return true;
  if (parts.empty()) return false;
  const Place place(root, relative, LastStep::LINK_FOLLOWED);
  return !place.Valid() && errno == EXDEV;
}

std::FILE* PlatformOpenFileBelow(const std::string& root, const std::string& relative, const char* mode) {
  if (mode == nullptr) return nullptr;
  int descriptor = -1;
  switch (mode[0]) {
    case 'r': descriptor = OpenFileBelow(root, relative, O_RDONLY); break;
    case 'w': descriptor = OpenForWritingBelow(root, relative, O_TRUNC); break;
    case 'a': descriptor = OpenForWritingBelow(root, relative, O_APPEND); break;
    default: break;
  }
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, mode[0] == 'r' ? "rb" : (mode[0] == 'a' ? "ab" : "wb"));
  if (file == nullptr) close(descriptor);
  return file;
}

std::FILE* PlatformCreateNewFileBelow(const std::string& root, const std::string& relative) {
  const int descriptor = OpenFileBelow(root, relative, O_WRONLY | O_CREAT | O_EXCL);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) close(descriptor);
  return file;
}

int PlatformOpenReadableBelow(const std::string& root, const std::string& relative) {
  return OpenFileBelow(root, relative, O_RDONLY);
}

bool PlatformReadWholeFileBelow(const std::string& root, const std::string& relative, std::vector<uint8_t>& bytes,
                                int64_t maxBytes) {
  const Descriptor file(OpenFileBelow(root, relative, O_RDONLY));
  struct stat info {};
  if (!file.Valid() || fstat(file.Get(), &info) != 0 || info.st_size > maxBytes) return false;
  bytes.assign(static_cast<size_t>(info.st_size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return true;
}

bool PlatformMakeFolderBelow(const std::string& root, const std::string& relative) {
  const Place place(root, relative, LastStep::LINK_KEPT);
  if (!place.Valid()) return false;
  if (mkdirat(place.folder.Get(), place.leaf.c_str(), 0755) == 0) {
    platform_files::ForgetListingOf(place.folder.Get());
    return true;
  }
  // A folder there already, or a link to one that stays below root.
  return errno == EEXIST && PlatformIsFolderBelow(root, relative);
}

bool PlatformMakeFoldersBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!platform_files::SplitComponents(relative, parts)) return false;
  std::string path;
  for (const std::string& part : parts) {
    path += (path.empty() ? "" : "/") + part;
    if (!PlatformMakeFolderBelow(root, path)) return false;
  }
  return true;
}

bool PlatformDeleteFileBelow(const std::string& root, const std::string& relative) {
  const Place place(root, relative, LastStep::LINK_KEPT);
  if (!place.Valid() || !(S_ISREG(place.seen.st_mode) || S_ISLNK(place.seen.st_mode)) ||
      unlinkat(place.folder.Get(), place.leaf.c_str(), 0) != 0) {
    return false;
  }
  platform_files::ForgetListingOf(place.folder.Get());
  return true;
}

bool PlatformRemoveFolderBelow(const std::string& root, const std::string& relative) {
  const Place place(root, relative, LastStep::LINK_KEPT);
  if (!place.Valid() || !S_ISDIR(place.seen.st_mode) ||
      unlinkat(place.folder.Get(), place.leaf.c_str(), AT_REMOVEDIR) != 0) {
    return false;
  }
  platform_files::ForgetListingOf(place.folder.Get());
  return true;
}

std::vector<std::string> PlatformListFolderBelow(const std::string& root, const std::string& relative) {
  Descriptor folder(platform_files::OpenFolderBelow(root, relative));
  if (!folder.Valid()) return {};
  DIR* dir = fdopendir(folder.Get());
  if (dir == nullptr) return {};
  folder.Release();
  return platform_files::TakeSortedNames(dir);
}

bool PlatformIsFolderBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!platform_files::SplitComponents(relative, parts)) return false;
  if (parts.empty()) return true;
  const Place place(root, relative, LastStep::LINK_FOLLOWED);
  return place.Valid() && S_ISDIR(place.seen.st_mode);
}

bool PlatformMoveFileBelow(const std::string& root, const std::string& source, const std::string& destination,
                           bool replace) {
  const Place from(root, source, LastStep::LINK_KEPT);
  const Place to(root, destination, LastStep::LINK_KEPT);
  if (!from.Valid() || !to.Valid() || !(S_ISREG(from.seen.st_mode) || S_ISLNK(from.seen.st_mode))) return false;
  if (to.Exists() && (!replace || S_ISDIR(to.seen.st_mode))) return false;
  const unsigned int flags = replace ? 0 : RENAME_NOREPLACE;
  if (renameat2(from.folder.Get(), from.leaf.c_str(), to.folder.Get(), to.leaf.c_str(), flags) != 0) return false;
  platform_files::ForgetListingOf(from.folder.Get());
  platform_files::ForgetListingOf(to.folder.Get());
  return true;
}

bool PlatformCopyFileBelow(const std::string& root, const std::string& source, const std::string& destination,
                           PlatformReplaceFlush flush) {
  const Descriptor input(OpenFileBelow(root, source, O_RDONLY));
  if (!input.Valid()) return false;
  const Place place(root, destination, LastStep::LINK_KEPT);
  struct stat sourceInfo {};
  if (!place.Valid() || fstat(input.Get(), &sourceInfo) != 0) return false;
  // The destination as the source under another spelling stays as it is.
  if (place.seen.st_dev == sourceInfo.st_dev && place.seen.st_ino == sourceInfo.st_ino && place.Exists()) return true;
  return ReplaceThroughNewFile(
      place, ".copy", [&input](std::FILE* file) { return CopyDescriptor(input.Get(), fileno(file)); }, flush);
}

bool PlatformWriteFileBelowReplacing(const std::string& root, const std::string& relative,
                                     const std::function<bool(std::FILE*)>& write, PlatformReplaceFlush flush,
                                     const char* temporarySuffix) {
  const Place place(root, relative, LastStep::LINK_KEPT);
  return place.Valid() && ReplaceThroughNewFile(place, temporarySuffix, write, flush);
}
