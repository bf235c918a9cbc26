// The plain read-only file table: one file descriptor and one position per
// open file, reads by pread so several readers may share a descriptor.
#include "platform/PlatformFile.h"
#include "platform/files/GuardedHandleTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Passed to the handle table as its capacity.
constexpr int32_t PLAIN_FILE_CAPACITY = 0xFFFF;

// One open file. Destroying the record closes its descriptor, so whatever frees the record also
// closes the file.
struct PlainFile {
  int descriptor = -1;
  // Where the next sequential read starts. Reads go through pread, so the descriptor's own offset
  // is never used or moved.
  int64_t position = 0;
  // Set only when a read finds zero bytes at the position, and cleared by any successful seek.
  // While it is set, PlatformReadPlainFile returns 0 without reading.
  bool atEnd = false;
  ~PlainFile() {
    if (descriptor >= 0) close(descriptor);
  }
};

platform_files::GuardedHandleTable<PlainFile>& Files() {
  static platform_files::GuardedHandleTable<PlainFile> table(HANDLE_KIND_FILE, PLAIN_FILE_CAPACITY);
  return table;
}

// Asked of the descriptor on every call, so a file that changed on disk shows its current size; -1
// when fstat fails.
int64_t SizeOf(const PlainFile& file) {
  struct stat info {};
  if (fstat(file.descriptor, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

// pread until length bytes or the end; bytes read, -1 on an error.
int64_t ReadAt(int descriptor, void* buffer, size_t length, int64_t position) {
  size_t done = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  // pread may return fewer bytes than asked. Example: 100 bytes are asked, the first pread gives
  // 60 and the second gives 0 at the end, so the loop returns 60.
  while (done < length) {
    const ssize_t got =
        pread(descriptor, bytes + done, length - done, static_cast<off_t>(position + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      // An error after some bytes arrived still reports those bytes, so a caller never loses data
      // it already has.
      return done > 0 ? static_cast<int64_t>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

}  // namespace

// options and asynchronous are ignored. The result is 0 for a null or empty path or a failed open,
// otherwise the handle from Add.
uint32_t PlatformOpenPlainFile(const char* path, int /*options*/, int /*asynchronous*/) {
  if (path == nullptr || *path == '\0') return 0;
  const int descriptor = PlatformOpenReadDescriptor(path);
  if (descriptor < 0) return 0;
  auto file = std::make_unique<PlainFile>();
  file->descriptor = descriptor;
  return Files().Add(std::move(file));
}

int PlatformClosePlainFile(uint32_t handle) { return Files().Remove(handle) ? 0 : -1; }

int64_t PlatformTellPlainFile(uint32_t handle) {
  const PlainFile* file = Files().Find(handle);
  return file ? file->position : -1;
}

// origin 0 counts from the start, 1 from the position and 2 from the current size; anything else
// is refused. A target past the end is allowed, and reads there find nothing.
int PlatformSeekPlainFile(uint32_t handle, int64_t offset, int origin) {
  PlainFile* file = Files().Find(handle);
  if (file == nullptr) return -1;
  int64_t base = 0;
  if (origin == 1) {
    base = file->position;
  } else if (origin == 2) {
    base = SizeOf(*file);
    if (base < 0) return -1;
  } else if (origin != 0) {
    return -1;
  }
  // base is never negative, so only a positive offset can overflow. Example: a base of INT64_MAX-5
  // with an offset of 10 is refused.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset)) return -1;
  const int64_t target = base + offset;
  if (target < 0) return -1;
  file->position = target;
  file->atEnd = false;
  return 0;
}

// Returns whole elements, but position advances by every byte read. Example: elementSize 4, count
// 3 and 10 bytes left read 10 bytes, advance by 10 and return 2.
size_t PlatformReadPlainFile(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
  PlainFile* file = Files().Find(handle);
  if (file == nullptr || elementSize == 0 || count == 0 || buffer == nullptr) return 0;
  if (count > std::numeric_limits<size_t>::max() / elementSize) return 0;
  if (file->atEnd) return 0;
  const int64_t got = ReadAt(file->descriptor, buffer, elementSize * count, file->position);
  if (got <= 0) {
    // Only a zero-byte read marks the end; an error (-1) leaves atEnd false, so a later read tries
    // again.
    file->atEnd = got == 0;
    return 0;
  }
  file->position += got;
  return static_cast<size_t>(got) / elementSize;
}

int PlatformIsPlainFileEnd(uint32_t handle) {
  const PlainFile* file = Files().Find(handle);
  if (file == nullptr) return -1;
  // -1 means the file is at its end, which an unknown handle also reports.
  return file->atEnd ? -1 : 0;
}

// Reads finish before they return, so every known handle counts as idle.
int PlatformIsPlainFileIdle(uint32_t handle) { return Files().Find(handle) ? 1 : -1; }

int64_t PlatformGetPlainFileSize(uint32_t handle) {
  const PlainFile* file = Files().Find(handle);
  return file ? SizeOf(*file) : -1;
}

// Reads at an explicit offset and leaves position and atEnd as they were.
int64_t PlatformReadPlainFileAt(uint32_t handle, void* buffer, size_t length, int64_t position) {
  const PlainFile* file = Files().Find(handle);
  if (file == nullptr || position < 0) return -1;
  if (length == 0) return 0;
  return ReadAt(file->descriptor, buffer, length, position);
}
