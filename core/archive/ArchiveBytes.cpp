// Byte buffers of the archive layer.
#include "core/archive/ArchiveBytes.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/PlatformMemory.h"

namespace {

// Null when the memory cannot be had.
uint8_t* AllocateBlock(size_t bytes) {
  // Blocks below the mapping threshold come from the heap. The nothrow form of new gives null
  // rather than throwing, so a failed allocation reaches Resize as false.
  if (bytes < ARCHIVE_BYTES_MAPPED_BLOCK) return static_cast<uint8_t*>(::operator new(bytes, std::nothrow));
  return static_cast<uint8_t*>(PlatformMapBlock(bytes));
}

// The byte count alone decides between heap delete and unmapping. Callers must therefore pass the
// capacity the block was allocated with, never its current size.
void FreeBlock(uint8_t* block, size_t bytes) {
  if (block == nullptr) return;
  if (bytes < ARCHIVE_BYTES_MAPPED_BLOCK) {
    ::operator delete(block);
  } else {
    PlatformUnmapBlock(block, bytes);
  }
}

}  // namespace

ArchiveBytes::ArchiveBytes(ArchiveBytes&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ArchiveBytes& ArchiveBytes::operator=(ArchiveBytes&& other) noexcept {
  if (this != &other) {
    FreeBlock(block_, capacity_);
    block_ = std::exchange(other.block_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

ArchiveBytes::~ArchiveBytes() { FreeBlock(block_, capacity_); }

bool ArchiveBytes::Resize(uint64_t size) {
  if (size > capacity_) {
    // A larger size is refused before it is narrowed to size_t, so it cannot wrap into a small
    // allocation.
    if (size > PTRDIFF_MAX) return false;
    const auto room = static_cast<size_t>(size);
    uint8_t* block = AllocateBlock(room);
    if (block == nullptr) return false;
    // Only the old size_ bytes are copied, and the old block is freed only after the new one
    // exists. A failed allocation therefore leaves the buffer unchanged.
    if (size_ > 0) std::memcpy(block, block_, size_);
    FreeBlock(block_, capacity_);
    block_ = block;
    capacity_ = room;
  }
  // Shrinking, or growing within the capacity, moves only size_. The block and its bytes stay as
  // they are.
  size_ = static_cast<size_t>(size);
  return true;
}

bool ArchiveBytes::Assign(const uint8_t* bytes, size_t length) {
  // Clearing first means a growing Resize copies none of the old bytes before they are
  // overwritten.
  Clear();
  if (!Resize(length)) return false;
  if (length > 0) std::memcpy(block_, bytes, length);
  return true;
}
