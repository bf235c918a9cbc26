#pragma once
// The version-8 archive layout: a 64-byte header, the data area and the index
// (name records, 72-byte file entries, 32-byte folder records). All integers
// are little-endian.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr uint16_t ARCHIVE_MAGIC = 0x5844;  // "DX"
inline constexpr uint16_t ARCHIVE_VERSION = 8;
inline constexpr size_t ARCHIVE_HEADER_SIZE = 64;
inline constexpr size_t ARCHIVE_ENTRY_SIZE = 72;
inline constexpr size_t ARCHIVE_FOLDER_SIZE = 32;
inline constexpr uint64_t ARCHIVE_NONE = ~0ULL;  // "not coded", and the root's parent
inline constexpr uint32_t ARCHIVE_FLAG_NOT_ENCIPHERED = 1;
inline constexpr uint32_t ARCHIVE_FLAG_INDEX_UNCOMPRESSED = 2;
inline constexpr uint8_t ARCHIVE_SPAN_WHOLE = 255;
inline constexpr uint64_t ARCHIVE_SPAN_UNIT = 1024;
inline constexpr uint64_t ARCHIVE_ATTRIBUTE_FOLDER = 0x10;
inline constexpr size_t ARCHIVE_LZ_HEADER_SIZE = 9;
// Most decoded bytes per LZ body byte: a 3-byte match of 8,195 bytes.
inline constexpr uint64_t ARCHIVE_LZ_MAX_EXPANSION = 2732;

struct ArchiveHeader {
  uint16_t magic = 0;
  uint16_t version = 0;
  uint32_t indexSize = 0;
  uint64_t dataStart = 0;
  uint64_t indexPosition = 0;
  uint64_t fileTableOffset = 0;
  uint64_t folderTableOffset = 0;
  uint32_t codePage = 0;
  uint32_t flags = 0;
  uint8_t huffmanSpan = 0;
};

struct ArchiveFileEntry {
  uint64_t nameOffset = 0;
  uint64_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t accessTime = 0;
  uint64_t writeTime = 0;
  uint64_t dataOffset = 0;  // file: from the data-area start; folder: its record in the folder table
  uint64_t size = 0;
  uint64_t lzSize = ARCHIVE_NONE;
  uint64_t huffmanSize = ARCHIVE_NONE;

  bool IsFolder() const { return (attributes & ARCHIVE_ATTRIBUTE_FOLDER) != 0; }
};

struct ArchiveFolderRecord {
  uint64_t ownEntry = 0;           // in the file table
  uint64_t parent = ARCHIVE_NONE;  // in the folder table
  uint64_t entryCount = 0;
  uint64_t firstEntry = 0;  // in the file table
};

inline uint64_t ReadLittleEndian(const uint8_t* bytes, size_t width) {
  uint64_t value = 0;
  for (size_t k = 0; k < width; ++k) value |= static_cast<uint64_t>(bytes[k]) << (8 * k);
  return value;
}

inline void WriteLittleEndian(uint8_t* bytes, uint64_t value, size_t width) {
  for (size_t k = 0; k < width; ++k) bytes[k] = static_cast<uint8_t>(value >> (8 * k));
}

// The header's fields from its 64 bytes.
ArchiveHeader ParseArchiveHeader(const uint8_t* bytes);
ArchiveFileEntry ParseArchiveFileEntry(const uint8_t* bytes);
ArchiveFolderRecord ParseArchiveFolderRecord(const uint8_t* bytes);

// The code page names are read in: the header's value when it is one of the
// listed ones, else 932.
int ArchiveCodePageInForce(uint32_t headerCodePage);

// How a file's bytes are stored.
struct ArchiveStoredForm {
  bool lz = false;
  bool huffman = false;
  bool split = false;          // Huffman covers head and tail, the middle is uncoded
  uint64_t inputSize = 0;      // S: the LZ size when LZ-coded, else the size
  uint64_t huffmanOutput = 0;  // bytes the Huffman block decodes to
  uint64_t halfSpan = 0;       // head and tail length when split
  uint64_t storedSize = 0;     // stored bytes in the data area
};

// False when the entry's sizes cannot describe a stored form (overflow).
bool DescribeStoredForm(const ArchiveFileEntry& entry, uint8_t huffmanSpan, ArchiveStoredForm& form);
