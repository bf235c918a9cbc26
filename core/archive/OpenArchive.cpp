// Opening archives: header, index, and the whole-file image.
#include "core/archive/OpenArchive.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/PlatformFile.h"

namespace {

// Sizes past half the size_t range are refused before any buffer is made for them.
bool FitsInMemory(uint64_t size) { return size <= std::numeric_limits<size_t>::max() / 2; }

// Decodes the stored index (deciphered already) into index-size bytes.
bool DecodeIndex(const ArchiveHeader& header, ArchiveBytes& stored, ArchiveBytes& index) {
  if ((header.flags & ARCHIVE_FLAG_INDEX_UNCOMPRESSED) != 0) {
    if (stored.size() != header.indexSize) return false;
    index = std::move(stored);
    return true;
  }
  uint64_t lzSize = 0;
  if (!ReadHuffmanDecodedSize(stored.data(), stored.size(), lzSize)) return false;
  if (lzSize / 8 > stored.size() || lzSize < ARCHIVE_LZ_HEADER_SIZE ||
      (lzSize - ARCHIVE_LZ_HEADER_SIZE) < header.indexSize / ARCHIVE_LZ_MAX_EXPANSION) {
    return false;
  }
  ArchiveBytes lz;
  ArchiveOutput lzOutput(lz, lzSize);
  if (!DecodeHuffman(stored.data(), stored.size(), lzOutput, lzSize)) return false;
  lzOutput.Finish();
  ArchiveOutput indexOutput(index, header.indexSize);
  const bool decoded = DecodeLz(lz.data(), lz.size(), indexOutput, header.indexSize);
  indexOutput.Finish();
  return decoded;
}

// Checks the header and builds the index from the stored index bytes.
bool LoadIndex(OpenArchive& archive, ArchiveBytes storedIndex) {
  // The index is deciphered as a whole, starting at key position 0.
  if (archive.enciphered) ApplyArchiveKey(storedIndex.data(), storedIndex.size(), 0, archive.key);
  ArchiveBytes index;
  if (!DecodeIndex(archive.header, storedIndex, index)) return false;
  return archive.index.Load(std::move(index), archive.header, archive.size);
}

// The header and key settings shared by both ways of opening.
bool StartArchive(OpenArchive& archive, const uint8_t* headerBytes, std::string_view keyString) {
  archive.header = ParseArchiveHeader(headerBytes);
  if (archive.header.magic != ARCHIVE_MAGIC || archive.header.version != ARCHIVE_VERSION) return false;
  // The key ends at its first NUL or at the limit. For example, "abc\0def" gives "abc". With no
  // NUL, find returns npos and min falls to the size.
  const size_t zero = keyString.find('\0');
  archive.keyString = std::string(keyString.substr(0, std::min({zero, keyString.size(), ARCHIVE_KEY_STRING_LIMIT})));
  archive.key = MakeArchiveKey(archive.keyString);
  archive.enciphered = (archive.header.flags & ARCHIVE_FLAG_NOT_ENCIPHERED) == 0;
  // Refusing an index position past the end lets StoredIndexRange subtract without wrapping.
  return archive.header.indexPosition <= archive.size;
}

// The stored index's byte range: index-size bytes, or up to the file's end.
bool StoredIndexRange(const OpenArchive& archive, uint64_t& length) {
  const ArchiveHeader& header = archive.header;
  // A compressed index runs to the file's end; the decoders take their real lengths from their own
  // headers.
  length = archive.size - header.indexPosition;
  if ((header.flags & ARCHIVE_FLAG_INDEX_UNCOMPRESSED) != 0) {
    if (header.indexSize > length) return false;
    length = header.indexSize;
  }
  return FitsInMemory(length);
}

}  // namespace

// plainFile is 0 for an in-memory archive, whose file was closed after it was read.
OpenArchive::~OpenArchive() {
  if (plainFile != 0) PlatformClosePlainFile(plainFile);
}

ArchiveKey OpenArchive::FileKey(uint64_t folder, const ArchiveFileEntry& entry) const {
  return MakeArchiveKey(index.BuildFileKeyString(keyString, folder, entry));
}

// The bound test is written as a subtraction so that offset plus length cannot overflow.
bool OpenArchive::ReadBytes(uint64_t offset, uint8_t* out, size_t length) const {
  if (offset > size || size - offset < length) return false;
  if (inMemory) {
    if (length > 0) std::memcpy(out, image.data() + offset, length);
    return true;
  }
  return PlatformReadPlainFileAt(plainFile, out, length, static_cast<int64_t>(offset)) == static_cast<int64_t>(length);
}

// plainFile is set first, so every early return closes the file through the destructor.
std::unique_ptr<OpenArchive> OpenArchiveFromFile(const std::string& path, std::string_view keyString) {
  auto archive = std::make_unique<OpenArchive>();
  archive->plainFile = PlatformOpenPlainFile(path.c_str());
  if (archive->plainFile == 0) return nullptr;
  archive->path = path;
  const int64_t size = PlatformGetPlainFileSize(archive->plainFile);
  if (size < static_cast<int64_t>(ARCHIVE_HEADER_SIZE)) return nullptr;
  archive->size = static_cast<uint64_t>(size);
  uint8_t header[ARCHIVE_HEADER_SIZE];
  if (!archive->ReadBytes(0, header, sizeof header) || !StartArchive(*archive, header, keyString)) return nullptr;
  uint64_t length = 0;
  if (!StoredIndexRange(*archive, length)) return nullptr;
  ArchiveBytes stored;
  if (!stored.Resize(length) || !archive->ReadBytes(archive->header.indexPosition, stored.data(), stored.size()))
    return nullptr;
  if (!LoadIndex(*archive, std::move(stored))) return nullptr;
  return archive;
}

// The whole file is read and closed at once. The index is loaded from a copy while the image is
// still enciphered. Only then is the image deciphered in place, because that step walks the loaded
// index; later reads need no key.
std::unique_ptr<OpenArchive> OpenArchiveIntoMemory(const std::string& path, std::string_view keyString) {
  auto archive = std::make_unique<OpenArchive>();
  const uint32_t file = PlatformOpenPlainFile(path.c_str());
  if (file == 0) return nullptr;
  const int64_t size = PlatformGetPlainFileSize(file);
  bool ok = size >= static_cast<int64_t>(ARCHIVE_HEADER_SIZE) && FitsInMemory(static_cast<uint64_t>(size));
  if (ok) {
    ok = archive->image.Resize(static_cast<uint64_t>(size)) &&
         PlatformReadPlainFileAt(file, archive->image.data(), archive->image.size(), 0) == size;
  }
  PlatformClosePlainFile(file);
  if (!ok) return nullptr;
  archive->path = path;
  archive->size = static_cast<uint64_t>(size);
  archive->inMemory = true;
  if (!StartArchive(*archive, archive->image.data(), keyString)) return nullptr;
  uint64_t length = 0;
  if (!StoredIndexRange(*archive, length)) return nullptr;
  ArchiveBytes stored;
  if (!stored.Assign(archive->image.data() + archive->header.indexPosition, static_cast<size_t>(length)) ||
      !LoadIndex(*archive, std::move(stored)))
    return nullptr;
  if (archive->enciphered) DecipherArchiveImage(*archive);
  return archive;
}

// Each file's key position starts at its own size, the same offset ArchiveStream uses when it
// deciphers on demand.
void DecipherArchiveImage(OpenArchive& archive) {
  archive.index.ForEachFile([&archive](const ArchiveFileEntry& entry, uint64_t folder) {
    // Empty files have no stored bytes to decipher.
    if (entry.size == 0) return;
    ArchiveStoredForm form;
    DescribeStoredForm(entry, archive.header.huffmanSpan, form);  // checked when the index was loaded
    uint8_t* stored = archive.image.data() + archive.header.dataStart + entry.dataOffset;
    ApplyArchiveKey(stored, static_cast<size_t>(form.storedSize), entry.size, archive.FileKey(folder, entry));
  });
}

// There are three forms. With LZ only, the stored bytes go straight to DecodeLz. With Huffman
// only, decoding goes into out. With both, Huffman writes the LZ form into lzForm and DecodeLz
// then reads it into out.
bool DecodeStoredFile(const uint8_t* stored, const ArchiveFileEntry& entry, const ArchiveStoredForm& form,
                      ArchiveOutput& out) {
  if (!form.huffman) return DecodeLz(stored, static_cast<size_t>(form.storedSize), out, entry.size);
  // The Huffman input: the LZ form in an output of its own, or the data itself.
  ArchiveBytes lzForm;
  ArchiveOutput lzOutput(lzForm, form.inputSize);
  // An LZ form within the file's own size (which its caller took) has its
  // room made at once, as the file has; a larger one grows as it decodes.
  if (form.lz && form.inputSize <= entry.size) lzOutput.MakeWholeRoom();
  ArchiveOutput& input = form.lz ? lzOutput : out;
  const auto huffmanSize = static_cast<size_t>(entry.huffmanSize);
  if (!DecodeHuffman(stored, huffmanSize, input, form.huffmanOutput)) return false;
  // For example, with inputSize 100 and halfSpan 10, Huffman gave 20 bytes. The tail moves from
  // 10..19 to 90..99, and 80 stored bytes fill 10..89. memmove allows the two ranges to overlap
  // when the total is under three halves.
  if (form.split) {
    // Decoded: head then tail. Move the tail to the end and put the uncoded
    // middle between.
    const auto half = static_cast<size_t>(form.halfSpan);
    const auto total = static_cast<size_t>(form.inputSize);
    // Room is made before Begin is taken, since a growing output may move its bytes.
    if (!input.MakeRoom(total - 2 * half)) return false;
    uint8_t* bytes = input.Begin();
    std::memmove(bytes + total - half, bytes + half, half);
    std::memcpy(bytes + half, stored + huffmanSize, total - 2 * half);
    input.Advance(total - 2 * half);
  }
  if (!form.lz) return true;
  // Finish comes before lzForm's bytes are read.
  lzOutput.Finish();
  return DecodeLz(lzForm.data(), lzForm.size(), out, entry.size);
}
