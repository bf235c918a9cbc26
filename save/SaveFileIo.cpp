#include "save/SaveFileIo.h"

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

#include <sys/statvfs.h>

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

// Writes the bytes (the replacing write flushes them), failing where the
// test hook asks; false with errno set on failure. The flush stage fails as a
// flush would; the rename stage takes the temporary file away before its
// move, which then fails as a real one would.
bool WriteBytes(std::FILE* file, const std::vector<uint8_t>& bytes, const std::string& gameFolder,
                const std::string& temporary) {
  if (Fails(SaveWriteStage::SAVE_WRITE_DATA) || Fails(SaveWriteStage::SAVE_WRITE_DISK_FULL)) {
    errno = Fails(SaveWriteStage::SAVE_WRITE_DISK_FULL) ? ENOSPC : EIO;
    return false;
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  if (Fails(SaveWriteStage::SAVE_WRITE_FLUSH)) {
    errno = EIO;
    return false;
  }
  if (Fails(SaveWriteStage::SAVE_WRITE_RENAME)) PlatformDeleteFileBelow(gameFolder, temporary);
  return true;
}

}  // namespace

void FailSaveWritesAt(SaveWriteStage stage) { gFailingStage = stage; }

SaveWriteResult WriteFileAtomically(const std::string& gameFolder, const std::string& relative,
                                    const std::vector<uint8_t>& bytes) {
  if (Fails(SaveWriteStage::SAVE_WRITE_CREATE)) return SaveWriteResult::SAVE_WRITE_FAILED;
  const std::string temporary = relative + TEMPORARY_SUFFIX;
  const bool written = PlatformWriteFileBelowReplacing(
      gameFolder, relative, [&](std::FILE* file) { return WriteBytes(file, bytes, gameFolder, temporary); },
      PLATFORM_REPLACE_FLUSHED, TEMPORARY_SUFFIX);
  if (written) return SaveWriteResult::SAVE_WRITE_DONE;
  return IsDiskFull(errno) ? SaveWriteResult::SAVE_WRITE_DISK_FULL : SaveWriteResult::SAVE_WRITE_FAILED;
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
