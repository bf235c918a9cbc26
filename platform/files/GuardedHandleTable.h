#pragma once
// Internal to the plain-file side: the handle table of plain files and
// searches behind a lock. The archive layer, sound streaming and loaders open
// and close plain files from their own threads, so adding, finding and
// removing are serialised here. A record found stays valid until its handle
// is removed; one handle is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/HandleTable.h"

namespace platform_files {

template <typename Record>
class GuardedHandleTable {
 public:
  GuardedHandleTable(PlatformHandleKind kind, int32_t capacity) : table_(kind, capacity) {}

  // The record's handle, or 0 when the table is full.
  uint32_t Add(std::unique_ptr<Record> record) {
    std::lock_guard lock(mutex_);
    const int32_t handle = table_.Add(std::move(record));
    return handle < 0 ? 0 : static_cast<uint32_t>(handle);
  }

  // The record of a live handle, or null.
  Record* Find(uint32_t handle) {
    std::lock_guard lock(mutex_);
    return table_.Find(static_cast<int32_t>(handle));
  }

  // Deletes the record of a live handle; false for any other handle.
  bool Remove(uint32_t handle) {
    std::lock_guard lock(mutex_);
    return table_.Remove(static_cast<int32_t>(handle));
  }

 private:
  std::mutex mutex_;
  HandleTable<Record> table_;
};

}  // namespace platform_files
