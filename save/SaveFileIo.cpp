#include "save/SaveFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int32_t MOVE_ASIDE_TRIES = 100;
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

SaveWriteStage gFailingStage = SaveWriteStage::SAVE_WRITE_NONE;

bool Fails(SaveWriteStage stage) { return gFailingStage == stage; }

bool WriteAll(int descriptor, const std::vector<uint8_t>& bytes) {
  if (Fails(SaveWriteStage::SAVE_WRITE_DATA)) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    written += static_cast<size_t>(result);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

void FailSaveWritesAt(SaveWriteStage stage) { gFailingStage = stage; }

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + TEMPORARY_SUFFIX;
  if (Fails(SaveWriteStage::SAVE_WRITE_CREATE)) return false;
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  bool ok = WriteAll(descriptor, bytes);
  ok = ok && !Fails(SaveWriteStage::SAVE_WRITE_FLUSH) && ::fsync(descriptor) == 0;
  ok = ::close(descriptor) == 0 && ok;
  ok = ok && !Fails(SaveWriteStage::SAVE_WRITE_RENAME) && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

int64_t FreeDiskBytes(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(FolderOf(path).c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

std::string MoveFileAside(const std::string& path, const std::string& suffix) {
  std::string target = path + suffix;
  for (int32_t attempt = 0; attempt < MOVE_ASIDE_TRIES; ++attempt, target += "x") {
    struct stat existing {};
    // Never replace a file set aside before.
    if (::lstat(target.c_str(), &existing) == 0) continue;
    if (std::rename(path.c_str(), target.c_str()) == 0) return target;
  }
  return "";
}
