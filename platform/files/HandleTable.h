#pragma once
// Internal to the plain-file side: a table of records named by handles
// (kind << 24) | (generation << 16) | (index + 1). A handle is never 0 or -1,
// and a stale handle of a reused slot is refused by its generation.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform_files {

template <typename Record>
class HandleTable {
 public:
  HandleTable(uint32_t kind, size_t capacity) : kind_(kind), capacity_(capacity) {}

  // Takes the record; 0 when the table is full.
  uint32_t Add(std::unique_ptr<Record> record) {
    std::lock_guard lock(mutex_);
    size_t index = 0;
    while (index < slots_.size() && slots_[index].record) ++index;
    if (index == slots_.size()) {
      if (index >= capacity_) return 0;
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.generation = (slot.generation + 1) & 0xFF;
    slot.record = std::move(record);
    return (kind_ << 24) | (static_cast<uint32_t>(slot.generation) << 16) | static_cast<uint32_t>(index + 1);
  }

  // The record of a live handle, or null. The record stays valid until the
  // handle is removed; one handle is used by one thread at a time.
  Record* Find(uint32_t handle) {
    std::lock_guard lock(mutex_);
    Slot* slot = SlotOf(handle);
    return slot ? slot->record.get() : nullptr;
  }

  // Removes and returns the record of a live handle, or null.
  std::unique_ptr<Record> Remove(uint32_t handle) {
    std::lock_guard lock(mutex_);
    Slot* slot = SlotOf(handle);
    return slot ? std::move(slot->record) : nullptr;
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<Record> record;
  };

  Slot* SlotOf(uint32_t handle) {
    if ((handle >> 24) != kind_) return nullptr;
    const uint32_t index = (handle & 0xFFFF);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    if (!slot.record || ((handle >> 16) & 0xFF) != slot.generation) return nullptr;
    return &slot;
  }

  uint32_t kind_;
  size_t capacity_;
  std::mutex mutex_;
  std::vector<Slot> slots_;
};

}  // namespace platform_files
