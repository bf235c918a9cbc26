// File-system helpers that resolve letter case like every read does, so a
// write lands on the file the game reads back. New names take the case given.
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/files/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using platform_files::ForgetParentListing;

namespace {

// A path as given, without trailing separators (so "a/b/" names the folder b).
std::string Resolve(const std::string& path) {
  std::string resolved = PlatformResolvePath(path);
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

bool StatOf(const std::string& path, struct stat& info) {
  return !path.empty() && stat(Resolve(path).c_str(), &info) == 0;
}

}  // namespace

bool PlatformFileExists(const std::string& path) {
  struct stat info {};
  return StatOf(path, info);
}

bool PlatformIsFolder(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool PlatformIsPlainFile(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool PlatformIsLink(const std::string& path) {
  struct stat info {};
  return !path.empty() && lstat(Resolve(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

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
  const std::string resolved = Resolve(path);
  if (mkdir(resolved.c_str(), 0755) == 0) {
    ForgetParentListing(resolved);
    return true;
  }
  struct stat info {};
  return errno == EEXIST && stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformCopyFile(const std::string& source, const std::string& destination) {
  const std::string from = Resolve(source);
  const std::string to = Resolve(destination);
  const int input = PlatformOpenReadDescriptor(from);
  if (input < 0) return false;
  const int output = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) {
    close(input);
    return false;
  }
  ForgetParentListing(to);
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(input, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ssize_t written = 0;
    while (written < got) {
      const ssize_t put = write(output, buffer.data() + written, static_cast<size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      written += put;
    }
    if (!ok) break;
  }
  close(input);
  if (close(output) != 0) ok = false;
  return ok;
}

bool PlatformDeleteFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string resolved = Resolve(path);
  struct stat info {};
  if (lstat(resolved.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (unlink(resolved.c_str()) != 0) return false;
  ForgetParentListing(resolved);
  return true;
}

bool PlatformRemoveFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string resolved = Resolve(path);
  if (rmdir(resolved.c_str()) != 0) return false;
  ForgetParentListing(resolved);
  return true;
}

bool PlatformRenameFile(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return false;
  const std::string from = Resolve(source);
  const std::string to = Resolve(destination);
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return false;
  // Refuse rather than replace: like Windows' rename, the destination must be free.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
  } else if (errno == EEXIST || rename(from.c_str(), to.c_str()) != 0) {
    return false;
  }
  ForgetParentListing(from);
  ForgetParentListing(to);
  return true;
}

std::vector<std::string> PlatformListFolder(const std::string& path) {
  const std::string resolved = path.empty() ? "." : Resolve(path);
  DIR* dir = opendir(resolved.c_str());
  if (dir == nullptr) return {};
  return platform_files::TakeSortedNames(dir);
}

std::FILE* PlatformOpenFileForWriting(const std::string& path, const char* mode) {
  if (path.empty() || mode == nullptr) return nullptr;
  // A relative path names a file below the current folder (the game folder).
  if (path.front() != '/') return PlatformOpenFileBelow("", path, mode);
  const std::string resolved = Resolve(path);
  std::FILE* file = std::fopen(resolved.c_str(), mode);
  if (file != nullptr) ForgetParentListing(resolved);
  return file;
}

bool PlatformWriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write,
                                const char* temporarySuffix) {
  if (path.empty()) return false;
  if (path.front() != '/') return PlatformWriteFileBelowReplacing("", path, write, temporarySuffix);
  const std::string resolved = Resolve(path);
  const size_t slash = resolved.find_last_of('/');
  return PlatformWriteFileBelowReplacing(resolved.substr(0, std::max<size_t>(slash, 1)), resolved.substr(slash + 1),
                                         write, temporarySuffix);
}

bool PlatformWriteWholeFile(const std::string& path, const void* bytes, size_t length) {
  std::FILE* file = PlatformOpenFileForWriting(path, "wb");
  if (file == nullptr) return false;
  const bool written = length == 0 || std::fwrite(bytes, 1, length, file) == length;
  return std::fclose(file) == 0 && written;
}

std::FILE* PlatformCreateNewFile(const std::string& path) {
  if (path.empty()) return nullptr;
  const std::string resolved = Resolve(path);
  const int descriptor = open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return nullptr;
  ForgetParentListing(resolved);
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    unlink(resolved.c_str());
  }
  return file;
}

bool PlatformReplaceFile(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty()) return false;
  const std::string from = Resolve(source);
  const std::string to = Resolve(destination);
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  if (rename(from.c_str(), to.c_str()) != 0) return false;
  ForgetParentListing(from);
  ForgetParentListing(to);
  return true;
}

bool PlatformCopyFileReplacing(const std::string& source, const std::string& destination) {
  const std::string from = Resolve(source);
  const std::string to = Resolve(destination);
  struct stat sourceInfo {};
  if (from.empty() || to.empty() || stat(from.c_str(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return false;
  struct stat destinationInfo {};
  if (stat(to.c_str(), &destinationInfo) == 0) {
    if (destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino) return true;
    if (S_ISDIR(destinationInfo.st_mode)) return false;
  }
  // The new file lies beside the destination, so the final move stays on one file system.
  std::string temporary;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    temporary = to + ".copy" + std::to_string(attempt);
    file = PlatformCreateNewFile(temporary);
  }
  if (file == nullptr) return false;
  std::fclose(file);
  const bool copied = PlatformCopyFile(from, temporary) && PlatformReplaceFile(temporary, to);
  if (!copied) PlatformDeleteFile(temporary);
  return copied;
}
