// The plain file-access table: the platform's own file operations.
#include "platform/PlatformFile.h"

#include <cstring>

namespace {

int SetCurrentFolder(const char* path) { return path ? PlatformSetCurrentDirectory(path) : -1; }

int GetCurrentFolderSized(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  const std::string folder = PlatformGetCurrentDirectory();
  // The terminating NUL has to fit too. Example: a 10-character folder needs a size of at least
  // 11.
  if (folder.size() + 1 > size) return -1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return 0;
}

// Assumes the caller's buffer holds 4096 bytes; a longer folder path gives -1.
int GetCurrentFolder(char* buffer) { return GetCurrentFolderSized(buffer, 4096); }

// A plain file is read as it is asked for: its caller minds its size.
uint32_t OpenPlainFile(const char* path, int options, int asynchronous, int64_t /*maxBytes*/) {
  return PlatformOpenPlainFile(path, options, asynchronous);
}

// Tell fails only for an unknown handle, so this is 0 for any open file.
int ArchiveTest(uint32_t handle) { return PlatformTellPlainFile(handle) < 0 ? -1 : 0; }

// Opens, sizes and closes the file; -1 when it cannot be opened.
int64_t PlainFileSize(const char* path) {
  const uint32_t file = PlatformOpenPlainFile(path);
  if (file == 0) return -1;
  const int64_t size = PlatformGetPlainFileSize(file);
  PlatformClosePlainFile(file);
  return size;
}

}  // namespace

const FileAccessTable& PlatformPlainFileAccessTable() {
  // Aggregate initialisation is positional, so this order has to follow FileAccessTable's member
  // order.
  static const FileAccessTable table{
      OpenPlainFile,
      PlatformClosePlainFile,
      PlatformTellPlainFile,
      PlatformSeekPlainFile,
      PlatformReadPlainFile,
      PlatformIsPlainFileEnd,
      PlatformIsPlainFileIdle,
      ArchiveTest,
      SetCurrentFolder,
      GetCurrentFolder,
      GetCurrentFolderSized,
      PlatformFindPlainFiles,
      PlatformFindNextPlainFile,
      PlatformFindPlainClose,
      PlainFileSize,
  };
  return table;
}
