#pragma once
// One opened archive: its header, its checked index, and where its bytes come
// from (its file on disk, or the whole file held in memory and deciphered).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/archive/ArchiveCodec.h"
#include "core/archive/ArchiveFormat.h"
#include "core/archive/ArchiveIndex.h"

inline constexpr size_t ARCHIVE_KEY_STRING_LIMIT = 63;

struct OpenArchive {
  ArchiveHeader header;
  ArchiveIndex index;
  std::string path;        // the archive file on disk
  uint64_t size = 0;       // bytes of the archive file
  uint32_t plainFile = 0;  // read from its file: the plain handle, shared by every stream (reads by position)
  bool inMemory = false;   // the whole file is held (and deciphered) in image
  ArchiveBytes image;
  bool enciphered = false;
  std::string keyString;  // at most 63 bytes
  ArchiveKey key{};

  OpenArchive() = default;
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;
  ~OpenArchive();

  // A file's own key.
  ArchiveKey FileKey(uint64_t folder, const ArchiveFileEntry& entry) const;
  // Reads length stored bytes at an offset from the archive's start, as they
  // lie in the image or the file. False when they cannot be read.
  bool ReadBytes(uint64_t offset, uint8_t* out, size_t length) const;
};

// Opens an archive from its file, or reads it whole into memory. Null when
// the file is missing, not a version-8 archive, or damaged.
std::unique_ptr<OpenArchive> OpenArchiveFromFile(const std::string& path, std::string_view keyString);
std::unique_ptr<OpenArchive> OpenArchiveIntoMemory(const std::string& path, std::string_view keyString);

// XORs every file's stored bytes in an image with the file's own key;
// applying it twice restores the image.
void DecipherArchiveImage(OpenArchive& archive);

// Decodes a file's stored bytes (deciphered) into an empty output of
// entry.size bytes. False when a block is damaged.
bool DecodeStoredFile(const uint8_t* stored, const ArchiveFileEntry& entry, const ArchiveStoredForm& form,
                      ArchiveOutput& out);
