// Reading one file inside an archive.
#include "core/archive/ArchiveStream.h"

#include <cstring>
#include <limits>

bool InitArchiveStream(ArchiveStream& stream, const OpenArchive& archive, std::string_view insidePath,
                       uint64_t maxBytes) {
  stream = ArchiveStream{};
  uint64_t folder = ArchiveIndex::ROOT;
  const auto entry = archive.index.FindEntry(insidePath, &folder);
  if (!entry || entry->size > maxBytes) return false;
  stream.archive = &archive;
  stream.entry = *entry;
  DescribeStoredForm(stream.entry, archive.header.huffmanSpan, stream.form);  // checked when the index was loaded
  stream.coded = stream.form.lz || stream.form.huffman;
  if (archive.enciphered && !archive.inMemory) stream.key = archive.FileKey(folder, stream.entry);
  if (!stream.coded) {
    stream.decipherOnRead = archive.enciphered && !archive.inMemory;
    return true;
  }
  const uint64_t start = archive.header.dataStart + stream.entry.dataOffset;
  const auto storedSize = static_cast<size_t>(stream.form.storedSize);
  // Room for the size the index declares, which the caller takes, is made at
  // once; its pages are touched only as they are decoded, so a damaged entry
  // declaring far more than its data makes costs what was decoded. Where so
  // much cannot be had, the bytes grow as they are decoded.
  ArchiveOutput decoded(stream.decoded, stream.entry.size);
  decoded.MakeWholeRoom();
  bool ok = false;
  if (archive.inMemory) {
    ok = DecodeStoredFile(archive.image.data() + start, stream.entry, stream.form, decoded);
  } else {
    ArchiveBytes work;
    ok = work.Resize(storedSize) && archive.ReadBytes(start, work.data(), work.size());
    if (ok && archive.enciphered) ApplyArchiveKey(work.data(), work.size(), stream.entry.size, stream.key);
    ok = ok && DecodeStoredFile(work.data(), stream.entry, stream.form, decoded);
  }
  decoded.Finish();
  if (!ok) stream.decoded = ArchiveBytes();
  return ok;
}

size_t ReadArchiveStream(ArchiveStream& stream, void* buffer, size_t length) {
  if (stream.atEnd) return 0;
  const uint64_t size = stream.entry.size;
  if (stream.position >= size) {
    stream.atEnd = true;
    return 0;
  }
  if (length > size - stream.position) length = static_cast<size_t>(size - stream.position);
  auto* out = static_cast<uint8_t*>(buffer);
  if (stream.coded) {
    std::memcpy(out, stream.decoded.data() + stream.position, length);
  } else {
    const OpenArchive& archive = *stream.archive;
    if (!archive.ReadBytes(archive.header.dataStart + stream.entry.dataOffset + stream.position, out, length)) return 0;
    if (stream.decipherOnRead) ApplyArchiveKey(out, length, size + stream.position, stream.key);
  }
  stream.position += length;
  return length;
}

int SeekArchiveStream(ArchiveStream& stream, int64_t offset, int origin) {
  const auto size = static_cast<int64_t>(std::min<uint64_t>(stream.entry.size, std::numeric_limits<int64_t>::max()));
  int64_t base = 0;
  if (origin == 1) base = static_cast<int64_t>(stream.position);
  if (origin == 2) base = size;
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  if (target > size) target = size;
  if (target < 0) target = 0;
  stream.position = static_cast<uint64_t>(target);
  stream.atEnd = false;
  return 0;
}
