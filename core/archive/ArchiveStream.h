#pragma once
// Internal to the archive layer: one file open inside an archive. A coded
// file is decoded whole when it is opened; an uncoded one is read on demand
// and deciphered as it is read.
#include <cstdint>
#include <string_view>

#include "core/archive/OpenArchive.h"

struct ArchiveStream {
  const OpenArchive* archive = nullptr;
  ArchiveFileEntry entry;
  ArchiveStoredForm form;
  ArchiveBytes decoded;  // the whole file, for a coded one
  bool coded = false;
  bool decipherOnRead = false;
  ArchiveKey key{};
  uint64_t position = 0;
  bool atEnd = false;
};

// Sets up a stream on the file a path inside the archive names; false when
// the archive holds no such file, its size passes maxBytes (the most its
// caller takes), or it cannot be read or decoded.
bool InitArchiveStream(ArchiveStream& stream, const OpenArchive& archive, std::string_view insidePath,
                       uint64_t maxBytes);
// Bytes read; 0 at the end (the read after the one that reached the end sets
// the end flag).
size_t ReadArchiveStream(ArchiveStream& stream, void* buffer, size_t length);
// Origin 0 start, 1 current, 2 end; the position is kept within 0..size.
int SeekArchiveStream(ArchiveStream& stream, int64_t offset, int origin);
