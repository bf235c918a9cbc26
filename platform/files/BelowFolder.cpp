// Files below a folder, reached without following symbolic links.
//
// The folder (the game folder) is opened by its path, so it may itself be
// reached through a link; everything below it is opened relative to that
// descriptor. The folders on the way are opened in one call with openat2
// (beneath the folder, no links) when the kernel has it and the names match
// exactly; otherwise one level at a time with O_NOFOLLOW | O_DIRECTORY, where
// a name that differs in letter case is matched against the folder's own
// listing. The last component is then opened, made or removed relative to its
// folder's descriptor, never through a link either. A link anywhere on the
// way, whether it points in or out, makes the operation fail.
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/files/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using platform_files::ForgetParentListing;

namespace {

// One descriptor, closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(-1); }
  void Reset(int descriptor) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = descriptor;
  }
  int Release() { return std::exchange(descriptor_, -1); }
  int Get() const { return descriptor_; }
  bool Valid() const { return descriptor_ >= 0; }

 private:
  int descriptor_;
};

// The components of a relative path ("\" and "/" separate; empty and "."
// components dropped). False for a ".." component.
bool SplitComponents(const std::string& relative, std::vector<std::string>& parts) {
  const std::string unified = platform_files::UnifySeparators(relative);
  size_t start = 0;
  while (start <= unified.size()) {
    size_t end = unified.find('/', start);
    if (end == std::string::npos) end = unified.size();
    const std::string part = unified.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return true;
}

bool IsLinkAt(int folder, const std::string& name) {
  struct stat info {};
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The entry of the folder that is name itself or, when there is none, the
// first in byte order that equals it with A-Z folded; name when none does.
std::string MatchCase(int folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return name;
  const std::string match = platform_files::FindFoldedNameAt(folder, name);
  return match.empty() ? name : match;
}

// One folder level below folder, never through a link (errno ELOOP then).
int OpenFolderStep(int folder, const std::string& name) {
  if (IsLinkAt(folder, name)) {
    errno = ELOOP;
    return -1;
  }
  return openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder part of parts in one call, beneath root and without links; -1
// when the kernel lacks the call or a name differs in case (errno ELOOP when
// a link or a way out was met).
int OpenFoldersAtOnce(int root, const std::vector<std::string>& parts) {
  std::string folders;
  for (size_t i = 0; i + 1 < parts.size(); ++i) folders += (i == 0 ? "" : "/") + parts[i];
  if (folders.empty()) return fcntl(root, F_DUPFD_CLOEXEC, 0);
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const long opened = syscall(SYS_openat2, root, folders.c_str(), &how, sizeof how);
  if (opened < 0 && errno == EXDEV) errno = ELOOP;
  return static_cast<int>(opened);
}

// The folder that holds the path's last component, opened below root without
// following a link, and that component in the letter case found on disk.
// -1 when a folder on the way is missing or no folder, or with errno ELOOP
// when a link or ".." stands on the way.
int OpenParentBelow(const std::string& root, const std::string& relative, std::string& leaf) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) {
    errno = ELOOP;
    return -1;
  }
  if (parts.empty()) {
    errno = EISDIR;
    return -1;
  }
  Descriptor folder(open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return -1;
  const int atOnce = OpenFoldersAtOnce(folder.Get(), parts);
  if (atOnce >= 0) {
    folder.Reset(atOnce);
  } else {
    if (errno == ELOOP) return -1;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      const int next = OpenFolderStep(folder.Get(), MatchCase(folder.Get(), parts[i]));
      if (next < 0) return -1;
      folder.Reset(next);
    }
  }
  leaf = MatchCase(folder.Get(), parts.back());
  return folder.Release();
}

std::string JoinBelow(const std::string& root, const std::string& relative) {
  return (root.empty() ? std::string(".") : root) + "/" + relative;
}

// Opens the file below root with the flags (O_NOFOLLOW always added); only a
// plain file is opened, and what is seen to be none is not even opened (a
// device may act on an open). -1 when it cannot.
int OpenFileBelow(const std::string& root, const std::string& relative, int flags) {
  std::string leaf;
  Descriptor folder(OpenParentBelow(root, relative, leaf));
  if (!folder.Valid()) return -1;
  struct stat seen {};
  if (fstatat(folder.Get(), leaf.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(seen.st_mode)) {
    errno = S_ISLNK(seen.st_mode) ? ELOOP : EINVAL;
    return -1;
  }
  Descriptor file(openat(folder.Get(), leaf.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
  struct stat info {};
  if (!file.Valid() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  // O_NONBLOCK only kept a planted pipe from holding the open.
  fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  if ((flags & O_CREAT) != 0) ForgetParentListing(JoinBelow(root, relative));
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

// A new file beside leaf in folder, named leaf + suffix. What an earlier
// write that never finished left under that name (or a link planted there)
// goes first, the entry itself and never what a link points to, so no
// leftover ever blocks the name. -1 when it cannot be made.
int CreateBeside(int folder, const std::string& leaf, const char* suffix, std::string& temporary) {
  temporary = leaf + suffix;
  struct stat left {};
  if (fstatat(folder, temporary.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(left.st_mode)) {
    unlinkat(folder, temporary.c_str(), 0);
  }
  return openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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

bool PlatformLeadsThroughLink(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) return true;
  if (parts.empty()) return false;
  std::string leaf;
  Descriptor folder(OpenParentBelow(root, relative, leaf));
  if (!folder.Valid()) return errno == ELOOP;
  return IsLinkAt(folder.Get(), leaf);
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
  Descriptor file(OpenFileBelow(root, relative, O_RDONLY));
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
  std::string leaf;
  Descriptor folder(OpenParentBelow(root, relative, leaf));
  if (!folder.Valid()) return false;
  if (mkdirat(folder.Get(), leaf.c_str(), 0755) == 0) {
    ForgetParentListing(JoinBelow(root, relative));
    return true;
  }
  struct stat info {};
  return errno == EEXIST && fstatat(folder.Get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

bool PlatformMakeFoldersBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) return false;
  std::string path;
  for (const std::string& part : parts) {
    path += (path.empty() ? "" : "/") + part;
    if (!PlatformMakeFolderBelow(root, path)) return false;
  }
  return true;
}

bool PlatformDeleteFileBelow(const std::string& root, const std::string& relative) {
  std::string leaf;
  Descriptor folder(OpenParentBelow(root, relative, leaf));
  struct stat info {};
  if (!folder.Valid() || fstatat(folder.Get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) || unlinkat(folder.Get(), leaf.c_str(), 0) != 0) {
    return false;
  }
  ForgetParentListing(JoinBelow(root, relative));
  return true;
}

std::vector<std::string> PlatformListFolderBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) return {};
  Descriptor folder;
  if (parts.empty()) {
    folder.Reset(open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  } else {
    std::string leaf;
    const Descriptor parent(OpenParentBelow(root, relative, leaf));
    if (parent.Valid()) folder.Reset(OpenFolderStep(parent.Get(), leaf));
  }
  if (!folder.Valid()) return {};
  DIR* dir = fdopendir(folder.Get());
  if (dir == nullptr) return {};
  folder.Release();
  return platform_files::TakeSortedNames(dir);
}

bool PlatformIsFolderBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) return false;
  if (parts.empty()) return true;
  std::string leaf;
  const Descriptor folder(OpenParentBelow(root, relative, leaf));
  struct stat info {};
  return folder.Valid() && fstatat(folder.Get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

bool PlatformMoveFileBelow(const std::string& root, const std::string& source, const std::string& destination,
                           bool replace) {
  std::string fromLeaf;
  std::string toLeaf;
  const Descriptor from(OpenParentBelow(root, source, fromLeaf));
  const Descriptor to(OpenParentBelow(root, destination, toLeaf));
  struct stat info {};
  if (!from.Valid() || !to.Valid() || fstatat(from.Get(), fromLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return false;
  }
  if (fstatat(to.Get(), toLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && (!replace || S_ISDIR(info.st_mode))) {
    return false;
  }
  const unsigned int flags = replace ? 0 : RENAME_NOREPLACE;
  if (renameat2(from.Get(), fromLeaf.c_str(), to.Get(), toLeaf.c_str(), flags) != 0) return false;
  ForgetParentListing(JoinBelow(root, source));
  ForgetParentListing(JoinBelow(root, destination));
  return true;
}

bool PlatformCopyFileBelow(const std::string& root, const std::string& source, const std::string& destination) {
  Descriptor input(OpenFileBelow(root, source, O_RDONLY));
  if (!input.Valid()) return false;
  std::string leaf;
  const Descriptor folder(OpenParentBelow(root, destination, leaf));
  struct stat sourceInfo {};
  struct stat destinationInfo {};
  if (!folder.Valid() || fstat(input.Get(), &sourceInfo) != 0) return false;
  if (fstatat(folder.Get(), leaf.c_str(), &destinationInfo, AT_SYMLINK_NOFOLLOW) == 0) {
    // The destination as the source under another spelling stays as it is.
    if (destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino) return true;
    if (!S_ISREG(destinationInfo.st_mode) || !MayWriteAt(folder.Get(), leaf, destinationInfo)) return false;
  }
  // A new file beside the destination, moved over it once whole, so a failed
  // copy leaves the destination as it was.
  std::string temporary;
  Descriptor output(CreateBeside(folder.Get(), leaf, ".copy", temporary));
  if (!output.Valid()) return false;
  bool copied = CopyDescriptor(input.Get(), output.Get());
  copied = close(output.Release()) == 0 && copied;
  copied = copied && renameat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str()) == 0;
  if (!copied) unlinkat(folder.Get(), temporary.c_str(), 0);
  ForgetParentListing(JoinBelow(root, destination));
  return copied;
}

bool PlatformWriteFileBelowReplacing(const std::string& root, const std::string& relative,
                                     const std::function<bool(std::FILE*)>& write, const char* temporarySuffix) {
  std::string leaf;
  const Descriptor folder(OpenParentBelow(root, relative, leaf));
  struct stat info {};
  if (!folder.Valid()) return false;
  // Only a plain file the process may write is replaced.
  if (fstatat(folder.Get(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      (!S_ISREG(info.st_mode) || !MayWriteAt(folder.Get(), leaf, info))) {
    return false;
  }
  std::string temporary;
  Descriptor output(CreateBeside(folder.Get(), leaf, temporarySuffix, temporary));
  std::FILE* file = output.Valid() ? fdopen(output.Get(), "wb") : nullptr;
  if (file == nullptr) {
    if (output.Valid()) unlinkat(folder.Get(), temporary.c_str(), 0);
    return false;
  }
  output.Release();
  bool written = write(file) && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  written = written && renameat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str()) == 0;
  if (written) {
    // The rename reaches the disk with the folder, as a save's does.
    fsync(folder.Get());
  } else {
    unlinkat(folder.Get(), temporary.c_str(), 0);
  }
  ForgetParentListing(JoinBelow(root, relative));
  return written;
}
