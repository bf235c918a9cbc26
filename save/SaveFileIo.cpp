#include "save/SaveFileIo.h"

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int32_t MOVE_ASIDE_TRIES = 100;
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

SaveWriteStage gFailingStage = SaveWriteStage::SAVE_WRITE_NONE;

bool Fails(SaveWriteStage stage) { return gFailingStage == stage; }

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Writes, flushes and closes the file; false with errno set on failure.
bool WriteAndClose(std::FILE* file, const std::vector<uint8_t>& bytes) {
  bool ok = !Fails(SaveWriteStage::SAVE_WRITE_DATA) && !Fails(SaveWriteStage::SAVE_WRITE_DISK_FULL);
  if (!ok) errno = Fails(SaveWriteStage::SAVE_WRITE_DISK_FULL) ? ENOSPC : EIO;
  ok = ok && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  ok = ok && std::fflush(file) == 0;
  if (ok && Fails(SaveWriteStage::SAVE_WRITE_FLUSH)) {
    errno = EIO;
    ok = false;
  }
  ok = ok && ::fsync(fileno(file)) == 0;
  const int error = errno;
  ok = std::fclose(file) == 0 && ok;
  if (!ok && errno == 0) errno = error;
  return ok;
}

}  // namespace

void FailSaveWritesAt(SaveWriteStage stage) { gFailingStage = stage; }

SaveWriteResult WriteFileAtomically(const std::string& gameFolder, const std::string& relative,
                                    const std::vector<uint8_t>& bytes) {
  if (Fails(SaveWriteStage::SAVE_WRITE_CREATE)) return SaveWriteResult::SAVE_WRITE_FAILED;
  // A temporary file left behind, or a link planted in its place, goes
  // first (a link itself, never what it points to); the file is then new.
  const std::string temporary = relative + TEMPORARY_SUFFIX;
  PlatformDeleteFileBelow(gameFolder, temporary);
  // A slot the player marked read-only stays as it is, as a copy's
  // destination does.
  if (!PlatformMayReplaceFileBelow(gameFolder, relative)) return SaveWriteResult::SAVE_WRITE_FAILED;
  std::FILE* file = PlatformCreateNewFileBelow(gameFolder, temporary);
  if (file == nullptr) return SaveWriteResult::SAVE_WRITE_FAILED;
  errno = 0;
  bool ok = WriteAndClose(file, bytes);
  const bool diskFull = !ok && IsDiskFull(errno);
  ok = ok && !Fails(SaveWriteStage::SAVE_WRITE_RENAME) && PlatformMoveFileBelow(gameFolder, temporary, relative, true);
  if (!ok) {
    PlatformDeleteFileBelow(gameFolder, temporary);
    return diskFull ? SaveWriteResult::SAVE_WRITE_DISK_FULL : SaveWriteResult::SAVE_WRITE_FAILED;
  }
  // The rename itself reaches the disk with the folder.
  PlatformSyncFolderBelow(gameFolder, relative);
  return SaveWriteResult::SAVE_WRITE_DONE;
}

int64_t FreeDiskBytes(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(FolderOf(path).c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

std::string MoveFileAside(const std::string& gameFolder, const std::string& relative, const std::string& suffix) {
  std::string target = relative + suffix;
  for (int32_t attempt = 0; attempt < MOVE_ASIDE_TRIES; ++attempt, target += "x") {
    // Never replaces a file set aside before.
    if (PlatformMoveFileBelow(gameFolder, relative, target, false)) return gameFolder + target;
  }
  return "";
}
