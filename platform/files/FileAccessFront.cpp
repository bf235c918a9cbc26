// The file front: each operation dispatches to the table its installed source
// names (the archive layer's at run time), or to the plain table when none is.
#include "platform/PlatformFileSource.h"

#include <atomic>
#include <limits>

#include "platform/PlatformFile.h"

namespace {

// The installed source, or null for the plain table; atomic, so it can be swapped while other
// threads dispatch.
std::atomic<FileAccessSource> gFileAccessSource{nullptr};

// The source is loaded once per call, so a caller that keeps the returned table runs every step of
// one operation against the same table.
const FileAccessTable& FrontTable() {
  const FileAccessSource source = gFileAccessSource.load();
  return source != nullptr ? source() : PlatformPlainFileAccessTable();
}

}  // namespace

void PlatformSetFileAccessSource(FileAccessSource source) { gFileAccessSource.store(source); }

uint32_t PlatformOpenFile(const std::string& path, int asynchronous, int64_t maxBytes) {
  return FrontTable().open(path.c_str(), 0, asynchronous, maxBytes);
}

int64_t PlatformReadFile(void* buffer, int64_t size, uint32_t handle) {
  // A negative size fails and a zero size returns 0 without touching the handle; sizes beyond
  // size_t are refused before the cast below.
  if (size < 0) return -1;
  if (size == 0) return 0;
  if (static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max()) return -1;
  const FileAccessTable& table = FrontTable();
  // A failing tell rejects a dead handle with -1 before any read.
  if (table.tell(handle) < 0) return -1;
  // One-byte items make the returned count a byte count.
  return static_cast<int64_t>(table.read(buffer, 1, static_cast<size_t>(size), handle));
}

int PlatformCloseFile(uint32_t handle) { return FrontTable().close(handle); }

int PlatformSeekFile(uint32_t handle, int64_t offset, int origin) { return FrontTable().seek(handle, offset, origin); }

int64_t PlatformTellFile(uint32_t handle) { return FrontTable().tell(handle); }

int PlatformIsFileEnd(uint32_t handle) { return FrontTable().endTest(handle); }

// For example, at position 100 in a 500-byte file: tell gives 100, seek to end (origin 2), tell
// gives 500, seek back to 100, result 500; a failed restore returns -1 even though the size was
// read.
int64_t PlatformGetOpenFileSize(uint32_t handle) {
  const FileAccessTable& table = FrontTable();
  const int64_t position = table.tell(handle);
  if (position < 0 || table.seek(handle, 0, 2) != 0) return -1;
  const int64_t size = table.tell(handle);
  return table.seek(handle, position, 0) == 0 ? size : -1;
}

int64_t PlatformGetFileSize(const std::string& path) { return FrontTable().size(path.c_str()); }

namespace {

// Bytes is a vector of bytes or a string: the file is read straight into it.
template <typename Bytes>
bool ReadWholeFileInto(const std::string& path, Bytes& bytes, int64_t maxBytes) {
  const FileAccessTable& table = FrontTable();
  const uint32_t handle = table.open(path.c_str(), 0, 0, maxBytes);
  if (handle == 0) return false;
  bool ok = table.seek(handle, 0, 2) == 0;
  const int64_t size = ok ? table.tell(handle) : -1;
  // A file larger than maxBytes fails here rather than being truncated.
  ok = ok && size >= 0 && size <= maxBytes && static_cast<uint64_t>(size) <= std::numeric_limits<size_t>::max() &&
       table.seek(handle, 0, 0) == 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // An empty file needs no read.
    ok = size == 0 || table.read(bytes.data(), 1, bytes.size(), handle) == bytes.size();
  }
  // The handle is closed on every path after a successful open, and a failure leaves bytes empty.
  table.close(handle);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace

bool PlatformReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes) {
  return ReadWholeFileInto(path, bytes, maxBytes);
}

bool PlatformReadWholeFile(const std::string& path, std::string& bytes, int64_t maxBytes) {
  return ReadWholeFileInto(path, bytes, maxBytes);
}

int PlatformFindFirstFile(const std::string& pattern, PlatformFoundFile* found) {
  PlatformFoundFile ignored;
  // A null found is replaced by a local record, so the table always has somewhere to write.
  return FrontTable().findFirst(pattern.c_str(), found ? found : &ignored);
}

int PlatformFindNextFile(int search, PlatformFoundFile* found) {
  PlatformFoundFile ignored;
  return FrontTable().findNext(search, found ? found : &ignored);
}

int PlatformFindClose(int search) { return FrontTable().findClose(search); }
