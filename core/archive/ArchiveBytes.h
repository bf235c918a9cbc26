#pragma once
// The archive layer's byte buffers. A block of 32 MiB or more is mapped from
// the system on its own (in large pages where it offers them), and bytes
// past the old size are left unset when a buffer grows: room made for a
// file's whole declared size costs nothing until bytes are written into it
// (in a sanitizer build too, whose heap would mark a shadow for the whole
// block at once), and each byte is written once, by the decoder or the read
// that fills it.
#include <cstddef>
#include <cstdint>

class ArchiveBytes {
 public:
  ArchiveBytes() = default;
  ArchiveBytes(ArchiveBytes&& other) noexcept;
  ArchiveBytes& operator=(ArchiveBytes&& other) noexcept;
  ArchiveBytes(const ArchiveBytes&) = delete;
  ArchiveBytes& operator=(const ArchiveBytes&) = delete;
  ~ArchiveBytes();

  // Makes the bytes size long; bytes past the old size are unset. False when
  // the memory cannot be had, which fails the one archive or file that asked
  // for it; the bytes are then as they were.
  bool Resize(uint64_t size);
  // Copies length bytes in place of what the buffer held; false as Resize.
  bool Assign(const uint8_t* bytes, size_t length);
  // Size 0; the block is kept for bytes to come.
  void Clear() { size_ = 0; }

  uint8_t* data() { return block_; }
  const uint8_t* data() const { return block_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return block_; }
  uint8_t* end() { return block_ + size_; }
  const uint8_t* begin() const { return block_; }
  const uint8_t* end() const { return block_ + size_; }

 private:
  uint8_t* block_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Blocks of at least this many bytes are mapped on their own: the most the C
// library's heap would map on its own too. Smaller ones come from the heap,
// which keeps freed blocks resident for the next file of their size.
inline constexpr size_t ARCHIVE_BYTES_MAPPED_BLOCK = size_t{32} << 20;
