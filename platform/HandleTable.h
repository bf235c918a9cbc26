#pragma once
// A table of platform objects addressed by integer handles (images, soft
// images, masks, fonts, plain files, searches). Not locked: a table used from
// more than one thread is guarded by its owner.
//
// A handle is (kind << 24) | (generation << 18) | (slot + 1): positive, never
// 0 or -1, and different for every kind of table. Each slot counts how often
// it was reused (its generation), so a handle kept after its object was
// deleted no longer matches and fails instead of reaching the new occupant.
// Freed slots are reused oldest first, which keeps a stale handle from
// matching again for as long as possible.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

enum PlatformHandleKind : int32_t {
  HANDLE_KIND_IMAGE = 1,
  HANDLE_KIND_SOFT_IMAGE = 2,
  HANDLE_KIND_FONT = 3,
  HANDLE_KIND_SOUND = 4,
  HANDLE_KIND_MASK = 5,
  HANDLE_KIND_TEXT_INPUT = 6,
  HANDLE_KIND_FILE = 7,
  HANDLE_KIND_SEARCH = 8,
  HANDLE_KIND_MUSIC_LENGTH = 9,  // music loaded only for its length
};

template <typename T>
class HandleTable {
 public:
  static constexpr int32_t SLOT_BITS = 18;
  static constexpr int32_t GENERATION_BITS = 6;
  static constexpr int32_t MAX_SLOTS = (1 << SLOT_BITS) - 1;

  // At most capacity objects live at once (and never more than MAX_SLOTS).
  explicit HandleTable(PlatformHandleKind kind, int32_t capacity = MAX_SLOTS)
      : kind_(kind), capacity_(capacity < MAX_SLOTS ? capacity : MAX_SLOTS) {}

  // The new object's handle, or -1 when the table is full.
  int32_t Add(std::unique_ptr<T> object) {
    if (count_ >= capacity_) return -1;
    int32_t slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.front();
      freeSlots_.pop_front();
    } else {
      slot = static_cast<int32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[slot].object = std::move(object);
    ++count_;
    return (kind_ << 24) | (slots_[slot].generation << SLOT_BITS) | (slot + 1);
  }

  // The object of a live handle, else null.
  T* Find(int32_t handle) const {
    const int32_t slot = SlotOf(handle);
    return slot < 0 ? nullptr : slots_[slot].object.get();
  }

  // Deletes the object; false for a handle that is not live.
  bool Remove(int32_t handle) {
    const int32_t slot = SlotOf(handle);
    if (slot < 0) return false;
    Release(slot);
    return true;
  }

  void Clear() {
    for (int32_t slot = 0; slot < static_cast<int32_t>(slots_.size()); ++slot) {
      if (slots_[slot].object) Release(slot);
    }
  }

  int32_t Count() const { return count_; }

  // Calls f(handle, object&) for every live object.
  template <typename F>
  void ForEach(F&& f) const {
    for (int32_t slot = 0; slot < static_cast<int32_t>(slots_.size()); ++slot) {
      if (slots_[slot].object) {
        f((kind_ << 24) | (slots_[slot].generation << SLOT_BITS) | (slot + 1), *slots_[slot].object);
      }
    }
  }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    int32_t generation = 0;
  };

  int32_t SlotOf(int32_t handle) const {
    if (handle <= 0 || (handle >> 24) != kind_) return -1;
    const int32_t slot = (handle & MAX_SLOTS) - 1;
    const int32_t generation = (handle >> SLOT_BITS) & ((1 << GENERATION_BITS) - 1);
    if (slot < 0 || slot >= static_cast<int32_t>(slots_.size())) return -1;
    if (!slots_[slot].object || slots_[slot].generation != generation) return -1;
    return slot;
  }

  void Release(int32_t slot) {
    // Move out first: the destructor may call back into the table.
    std::unique_ptr<T> object = std::move(slots_[slot].object);
    slots_[slot].generation = (slots_[slot].generation + 1) & ((1 << GENERATION_BITS) - 1);
    freeSlots_.push_back(slot);
    --count_;
    object.reset();
  }

  int32_t kind_;
  int32_t capacity_;
  std::vector<Slot> slots_;
  std::deque<int32_t> freeSlots_;
  int32_t count_ = 0;
};
