#pragma once
// The archive's codings: CRC-32, the 7-byte key and its enciphering, the LZ
// coding and the Huffman coding. The decoders check every read of the coded
// bytes and every write of the output, and fail on a damaged block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/archive/ArchiveBytes.h"

// The published CRC-32 (reflected, polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* bytes, size_t length);

using ArchiveKey = std::array<uint8_t, 7>;

// The key of a key string. A string shorter than 4 bytes is first followed
// by the format's default key string. Bytes from the first zero byte on are
// not part of a string shorter than 4 bytes.
ArchiveKey MakeArchiveKey(std::string_view keyString);

// XORs bytes with the key, byte i with key[(position + i) mod 7]. Applying it
// twice restores the bytes.
void ApplyArchiveKey(uint8_t* bytes, size_t length, uint64_t position, const ArchiveKey& key);

// Where a decoder writes its bytes, in order, up to a size: a buffer of that
// size, or bytes that grow with what is decoded, so that a damaged block
// declaring a large size costs what it decoded rather than what it declared.
class ArchiveOutput {
 public:
  ArchiveOutput(uint8_t* buffer, uint64_t size) : buffer_(buffer), room_(size), size_(size) {}
  // The bytes are emptied; Finish cuts them to the bytes written.
  ArchiveOutput(ArchiveBytes& grown, uint64_t size) : grown_(&grown), size_(size) { grown.Clear(); }

  // Makes room for the whole size at once, before anything is written: the
  // decode then never moves its bytes, and pages of the room stay untouched
  // (not resident) until written. False when so much cannot be had; the
  // output then grows as before.
  bool MakeWholeRoom();

  // Room for count more bytes at End(); false past the size, or when the
  // bytes cannot grow.
  bool MakeRoom(uint64_t count) { return count <= room_ - written_ || Grow(count); }
  uint8_t* Begin() const { return buffer_; }
  uint8_t* End() const { return buffer_ + written_; }
  void Advance(uint64_t count) { written_ += count; }
  uint64_t Written() const { return written_; }
  void Finish();

 private:
  bool Grow(uint64_t count);

  ArchiveBytes* grown_ = nullptr;
  uint8_t* buffer_ = nullptr;
  uint64_t room_ = 0;  // bytes at buffer_
  uint64_t written_ = 0;
  uint64_t size_ = 0;
};

// LZ block: 9-byte header (decoded size u32, coded size u32 including the
// header, escape byte), then the body.
// The block's decoded size from its header; false when there is no header.
bool ReadLzDecodedSize(const uint8_t* coded, size_t length, uint64_t& decodedSize);
// Decodes a block whose decoded size must be expectedSize into an empty
// output (room for expectedSize bytes). False when the block is damaged.
bool DecodeLz(const uint8_t* coded, size_t length, ArchiveOutput& out, uint64_t expectedSize);
bool DecodeLz(const uint8_t* coded, size_t length, uint8_t* out, uint64_t expectedSize);

// Huffman block: a bit-packed header (decoded size, coded size, 256 symbol
// weights), then the coded bits.
bool ReadHuffmanDecodedSize(const uint8_t* coded, size_t length, uint64_t& decodedSize);
bool DecodeHuffman(const uint8_t* coded, size_t length, ArchiveOutput& out, uint64_t expectedSize);
bool DecodeHuffman(const uint8_t* coded, size_t length, uint8_t* out, uint64_t expectedSize);
