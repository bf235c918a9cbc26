// Parsing the fixed-size records of an archive.
#include "core/archive/ArchiveFormat.h"

// Reads the fields at fixed offsets: 2, 2 and 4 bytes, then four 8-byte offsets from byte 8, two
// 4-byte values at 40 and 44 and a single byte at 48. Bytes 49 to 63 of the 64-byte header are not
// read.
ArchiveHeader ParseArchiveHeader(const uint8_t* bytes) {
  ArchiveHeader header;
  header.magic = static_cast<uint16_t>(ReadLittleEndian(bytes, 2));
  header.version = static_cast<uint16_t>(ReadLittleEndian(bytes + 2, 2));
  header.indexSize = static_cast<uint32_t>(ReadLittleEndian(bytes + 4, 4));
  header.dataStart = ReadLittleEndian(bytes + 8, 8);
  header.indexPosition = ReadLittleEndian(bytes + 16, 8);
  header.fileTableOffset = ReadLittleEndian(bytes + 24, 8);
  header.folderTableOffset = ReadLittleEndian(bytes + 32, 8);
  header.codePage = static_cast<uint32_t>(ReadLittleEndian(bytes + 40, 4));
  header.flags = static_cast<uint32_t>(ReadLittleEndian(bytes + 44, 4));
  header.huffmanSpan = bytes[48];
  return header;
}

// Nine consecutive 8-byte fields fill the 72-byte entry exactly, in declaration order.
ArchiveFileEntry ParseArchiveFileEntry(const uint8_t* bytes) {
  ArchiveFileEntry entry;
  entry.nameOffset = ReadLittleEndian(bytes, 8);
  entry.attributes = ReadLittleEndian(bytes + 8, 8);
  entry.creationTime = ReadLittleEndian(bytes + 16, 8);
  entry.accessTime = ReadLittleEndian(bytes + 24, 8);
  entry.writeTime = ReadLittleEndian(bytes + 32, 8);
  entry.dataOffset = ReadLittleEndian(bytes + 40, 8);
  entry.size = ReadLittleEndian(bytes + 48, 8);
  entry.lzSize = ReadLittleEndian(bytes + 56, 8);
  entry.huffmanSize = ReadLittleEndian(bytes + 64, 8);
  return entry;
}

// Four consecutive 8-byte fields fill the 32-byte folder record.
ArchiveFolderRecord ParseArchiveFolderRecord(const uint8_t* bytes) {
  ArchiveFolderRecord folder;
  folder.ownEntry = ReadLittleEndian(bytes, 8);
  folder.parent = ReadLittleEndian(bytes + 8, 8);
  folder.entryCount = ReadLittleEndian(bytes + 16, 8);
  folder.firstEntry = ReadLittleEndian(bytes + 24, 8);
  return folder;
}

// Each listed value is returned unchanged. Any other value, zero included, becomes 932, so later
// code only ever sees one of these code pages.
int ArchiveCodePageInForce(uint32_t headerCodePage) {
  switch (headerCodePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1252:
    case 32764:
    case 65001:
    case 1200:
    case 1201:
    case 32766:
    case 32767: return static_cast<int>(headerCodePage);
    default: return 932;
  }
}

bool DescribeStoredForm(const ArchiveFileEntry& entry, uint8_t huffmanSpan, ArchiveStoredForm& form) {
  // Resetting first means no field from an earlier call survives. Without Huffman coding the
  // stored size is the LZ size, or the plain size.
  form = ArchiveStoredForm{};
  form.lz = entry.lzSize != ARCHIVE_NONE;
  form.huffman = entry.huffmanSize != ARCHIVE_NONE;
  form.inputSize = form.lz ? entry.lzSize : entry.size;
  if (!form.huffman) {
    form.storedSize = form.inputSize;
    return true;
  }
  // This is head plus tail: huffmanSpan units of 1,024 bytes, twice. With huffmanSpan 2 and a
  // 10,000-byte input, both is 4,096, so the file splits. The 2,048-byte head and tail are
  // Huffman-coded and the 5,904-byte middle is stored uncoded.
  const uint64_t both = static_cast<uint64_t>(huffmanSpan) * ARCHIVE_SPAN_UNIT * 2;
  form.split = huffmanSpan != ARCHIVE_SPAN_WHOLE && form.inputSize > both;
  // Span 255, or an input no longer than head plus tail, Huffman-codes the whole input.
  if (!form.split) {
    form.huffmanOutput = form.inputSize;
    form.storedSize = entry.huffmanSize;
    return true;
  }
  form.halfSpan = both / 2;
  form.huffmanOutput = both;
  const uint64_t middle = form.inputSize - both;
  // Sums that would wrap past 64 bits are rejected. In the example above, storedSize is
  // huffmanSize + 5,904.
  if (entry.huffmanSize > ARCHIVE_NONE - middle) return false;
  form.storedSize = entry.huffmanSize + middle;
  return true;
}
