// The open-file table of the archive-aware file access: a file inside an
// archive or a plain file, named by slot | 0xF0000000.
#include "core/archive/ArchiveFiles.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "core/archive/ArchiveStream.h"
#include "core/archive/ArchiveTable.h"
#include "platform/PlatformSystem.h"

namespace {

// A handle is the slot with these four top bits set, so slots must stay below 0x10000000, and
// 32768 does. For example, slot 5 gives handle 0xF0000005.
constexpr uint32_t OPEN_FILE_SLOTS = 32768;
constexpr uint32_t OPEN_FILE_HANDLE_BITS = 0xF0000000u;

// inArchive chooses which fields are live. For a plain file it is plainFile, the platform handle.
// For an archive file it is the archive, held alive for the stream that reads from it, and
// archiveSlot, which close passes back to DropArchiveReference.
struct OpenFile {
  bool inArchive = false;
  uint32_t plainFile = 0;
  int archiveSlot = -1;
  std::shared_ptr<const OpenArchive> archive;
  ArchiveStream stream;
};

struct OpenFileTable {
  // Grows as files open, up to OPEN_FILE_SLOTS: a game holds a few files open
  // at a time, and the whole table would be a quarter of a megabyte.
  std::vector<std::unique_ptr<OpenFile>> slots;
  // count is the number of occupied slots. lowestFree is only a hint: every slot below it is
  // taken, but it may itself be taken too.
  uint32_t count = 0;
  uint32_t lowestFree = 0;  // no free slot below it
};

OpenFileTable& Table() {
  static OpenFileTable* table = new OpenFileTable();  // lives to the process's end: files may close late
  return *table;
}

OpenFile* FindOpenFile(uint32_t handle) {
  // Any value lacking the four top bits, such as the 0 a failed open returns, finds no file.
  if ((handle & OPEN_FILE_HANDLE_BITS) != OPEN_FILE_HANDLE_BITS) return nullptr;
  const uint32_t slot = handle & ~OPEN_FILE_HANDLE_BITS;
  // A slot past the vector's end, or one emptied by close, also gives null.
  if (slot >= Table().slots.size()) return nullptr;
  return Table().slots[slot].get();
}

// Opens the path inside an archive; false when no archive holds it, or holds
// more than maxBytes of it.
bool OpenInArchive(OpenFile& file, const char* path, int64_t maxBytes) {
  const auto resolved = ResolveArchivePath(path);
  if (!resolved) return false;
  // A negative maxBytes is passed to the stream as 0.
  if (!InitArchiveStream(file.stream, *resolved->archive, resolved->inside,
                         static_cast<uint64_t>(std::max<int64_t>(maxBytes, 0)))) {
    // The resolved path carries a reference to its archive, which must be dropped when the stream
    // cannot start.
    DropArchiveReference(resolved->slot, resolved->archive.get());
    return false;
  }
  file.inArchive = true;
  file.archiveSlot = resolved->slot;
  file.archive = resolved->archive;
  return true;
}

// The size the index declares for the path inside an archive, or -1.
int64_t SizeInArchive(const char* path) {
  const auto resolved = ResolveArchivePath(path);
  if (!resolved) return -1;
  const auto entry = resolved->archive->index.FindEntry(resolved->inside);
  // The reference is needed only to read the entry. An entry size that would not fit int64_t
  // reports as -1, like a missing one.
  DropArchiveReference(resolved->slot, resolved->archive.get());
  if (!entry || entry->size > static_cast<uint64_t>(INT64_MAX)) return -1;
  return static_cast<int64_t>(entry->size);
}

}  // namespace

uint32_t ArchiveFileOpen(const char* path, int options, int asynchronous, int64_t maxBytes) {
  if (path == nullptr) return 0;
  // Open and close change the table only under the archive layer's lock.
  std::lock_guard lock(ArchiveLayerLock());
  OpenFileTable& table = Table();
  // With all 32768 slots in use, the open fails with a log line and returns 0.
  if (table.count >= OPEN_FILE_SLOTS) {
    PlatformWriteLog("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  // The search starts at lowestFree. With every slot taken it ends at slots.size(), and a new slot
  // is appended only after the open succeeds.
  uint32_t slot = table.lowestFree;
  while (slot < table.slots.size() && table.slots[slot]) ++slot;
  auto file = std::make_unique<OpenFile>();
  bool opened = false;
  // Priority 0 tries the archive first and falls back to a plain file. Any other value tries the
  // plain file first. ArchiveFileSize follows the same order.
  if (ArchivePriority() == 0) {
    opened = OpenInArchive(*file, path, maxBytes);
    if (!opened) {
      file->plainFile = PlatformOpenPlainFile(path, options, asynchronous);
      opened = file->plainFile != 0;
    }
  } else {
    file->plainFile = PlatformOpenPlainFile(path, options, asynchronous);
    opened = file->plainFile != 0 || OpenInArchive(*file, path, maxBytes);
  }
  // A failed open has touched no slot, count or hint.
  if (!opened) return 0;
  if (slot == table.slots.size()) table.slots.emplace_back();
  table.slots[slot] = std::move(file);
  ++table.count;
  // The next search starts past the slot just taken, since everything below it is known to be
  // taken.
  table.lowestFree = slot + 1;
  return slot | OPEN_FILE_HANDLE_BITS;
}

int ArchiveFileClose(uint32_t handle) {
  std::lock_guard lock(ArchiveLayerLock());
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  if (file->inArchive) {
    // An archive file gives back its archive reference, while a plain file closes its platform
    // handle.
    DropArchiveReference(file->archiveSlot, file->archive.get());
  } else {
    PlatformClosePlainFile(file->plainFile);
  }
  const uint32_t slot = handle & ~OPEN_FILE_HANDLE_BITS;
  Table().slots[slot].reset();
  --Table().count;
  // This keeps the hint's rule. For example, closing slot 3 while lowestFree is 7 makes the next
  // open reuse slot 3.
  Table().lowestFree = std::min(Table().lowestFree, slot);
  return 0;
}

int64_t ArchiveFileTell(uint32_t handle) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? static_cast<int64_t>(file->stream.position) : PlatformTellPlainFile(file->plainFile);
}

int ArchiveFileSeek(uint32_t handle, int64_t offset, int origin) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? SeekArchiveStream(file->stream, offset, origin)
                         : PlatformSeekPlainFile(file->plainFile, offset, origin);
}

size_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr || elementSize == 0) return 0;
  if (!file->inArchive) return PlatformReadPlainFile(buffer, elementSize, count, file->plainFile);
  // This check keeps elementSize * count from overflowing. Only whole elements count: 10 bytes
  // read with elementSize 4 returns 2.
  if (count > SIZE_MAX / elementSize) return 0;
  return ReadArchiveStream(file->stream, buffer, elementSize * count) / elementSize;
}

int ArchiveFileEndTest(uint32_t handle) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  if (!file->inArchive) return PlatformIsPlainFileEnd(file->plainFile);
  // An archive file at its end gives -1, otherwise 0.
  return file->stream.atEnd ? -1 : 0;
}

int ArchiveFileIdleTest(uint32_t handle) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? 1 : PlatformIsPlainFileIdle(file->plainFile);
}

int ArchiveFileArchiveTest(uint32_t handle) {
  OpenFile* file = FindOpenFile(handle);
  if (file == nullptr) return -1;
  return file->inArchive ? 1 : 0;
}

int64_t ArchiveFileSize(const char* path) {
  if (path == nullptr) return -1;
  std::lock_guard lock(ArchiveLayerLock());
  const FileAccessTable& plain = PlatformPlainFileAccessTable();
  if (ArchivePriority() == 0) {
    const int64_t inside = SizeInArchive(path);
    // A size the archive cannot give, -1, falls back to the plain file's size.
    return inside >= 0 ? inside : plain.size(path);
  }
  const int64_t size = plain.size(path);
  return size >= 0 ? size : SizeInArchive(path);
}
