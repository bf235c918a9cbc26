// Zip extraction with minizip's 64-bit calls. Paths are built as text below
// the destination, one checked component at a time, and every write goes
// through the helpers that reach files below the game folder without
// following links out of it and resolve letter case, so "data/picture" lands in an
// existing "Data/Picture".
#include "download/ZipExtract.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

namespace {

constexpr uint16_t ZIP_FLAG_UTF8_NAME = 1u << 11;
constexpr uint32_t ZIP_UNIX_TYPE_MASK = 0170000;
constexpr uint32_t ZIP_UNIX_TYPE_LINK = 0120000;
constexpr size_t ZIP_NAME_MAX_BYTES = 4096;
constexpr size_t ZIP_COMPONENT_MAX_BYTES = 255;  // the longest file name the system takes
constexpr int ZIP_TEMPORARY_ATTEMPTS = 100;
constexpr size_t ZIP_END_RECORD_BYTES = 22;
constexpr size_t ZIP_END_RECORD_MAX_BYTES = ZIP_END_RECORD_BYTES + 0xFFFF;  // with the longest comment

struct EntryName {
  std::vector<std::string> folders;  // components, outermost first
  std::string file;                  // empty for a folder entry
  bool refused = false;
};

bool HasControlBytes(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The stored name as UTF-8: as it is when the archive says so (refused when
// it is not valid UTF-8), else converted from the data's code page, before any
// "\" is looked for (a code-page-932 trail byte may be 0x5C).
std::string DecodeName(const char* raw, size_t rawLength, uint16_t flags, bool& refused) {
  const std::string stored(raw, rawLength);
  if (std::strlen(stored.c_str()) != stored.size()) refused = true;
  if ((flags & ZIP_FLAG_UTF8_NAME) != 0) {
    if (!IsValidUtf8(stored.c_str())) refused = true;
    return stored;
  }
  return CodePageToUtf8(stored.c_str(), nullptr, gLocaleNames[gDataCharset]);
}

std::string NormalizeSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

EntryName SplitName(const std::string& name) {
  EntryName entry;
  if (name.empty() || HasControlBytes(name) || name.front() == '/' || name.front() == '\\' ||
      name.find(':') != std::string::npos) {
    entry.refused = true;
    return entry;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == ".." || part.size() > ZIP_COMPONENT_MAX_BYTES) entry.refused = true;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  const bool folderEntry = name.back() == '/' || name.back() == '\\';
  if (parts.empty()) entry.refused = true;
  if (entry.refused) return entry;
  if (!folderEntry) {
    entry.file = parts.back();
    parts.pop_back();
  }
  entry.folders = std::move(parts);
  return entry;
}

// Makes the folders of the entry below root, each checked as it is reached;
// false when one is a link that leads outside, is no folder or cannot be
// made. folder receives the innermost one (below root).
bool MakeEntryFolders(const std::string& root, const std::string& destination, const std::vector<std::string>& folders,
                      std::string& folder, bool& refused, int32_t& made) {
  folder = destination;
  for (const std::string& part : folders) {
    const std::string next = folder.empty() ? part : folder + "/" + part;
    if (PlatformLeadsOutside(root, next)) {
      refused = true;
      return false;
    }
    if (!PlatformIsFolderBelow(root, next)) {
      if (!PlatformMakeFolderBelow(root, next) || !PlatformIsFolderBelow(root, next)) return false;
      ++made;
    }
    folder = next;
  }
  return true;
}

// Copies the open entry into a new file beside target, through chunk, then
// moves it into place.
bool WriteEntry(unzFile archive, const std::string& root, const std::string& folder, const std::string& target,
                std::vector<char>& chunk, int64_t& total, int64_t maxTotal, bool& limitReached) {
  std::string temporary;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < ZIP_TEMPORARY_ATTEMPTS && file == nullptr; ++attempt) {
    temporary = (folder.empty() ? "" : folder + "/") + ".unzip" + std::to_string(attempt) + ".part";
    file = PlatformCreateNewFileBelow(root, temporary);
  }
  if (file == nullptr) return false;
  bool whole = true;
  for (;;) {
    const int got = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got == 0) break;
    if (got < 0) {
      whole = false;
      break;
    }
    total += got;
    if (total > maxTotal) {
      limitReached = true;
      whole = false;
      break;
    }
    if (std::fwrite(chunk.data(), 1, static_cast<size_t>(got), file) != static_cast<size_t>(got)) {
      whole = false;
      break;
    }
  }
  // Closing the entry checks its CRC once all of it was read.
  if (unzCloseCurrentFile(archive) != UNZ_OK) whole = false;
  if (std::fclose(file) != 0) whole = false;
  if (whole && PlatformMoveFileBelow(root, temporary, target, true)) return true;
  PlatformDeleteFileBelow(root, temporary);
  return false;
}

// An archive without entries is its end record alone, which minizip does not
// open (it never finds a record at the file's first byte). bytes are the
// archive's first ones, or all of it.
bool IsEmptyArchive(const uint8_t* bytes, size_t size) {
  if (size < ZIP_END_RECORD_BYTES || std::memcmp(bytes, "PK\x05\x06", 4) != 0) return false;
  return std::all_of(bytes + 4, bytes + 20, [](uint8_t b) { return b == 0; }) &&
         size == ZIP_END_RECORD_BYTES + (bytes[20] | bytes[21] << 8);
}

bool IsEmptyArchiveFile(const std::string& path) {
  std::ifstream in(PlatformResolvePath(path), std::ios::binary);
  std::vector<uint8_t> bytes(ZIP_END_RECORD_MAX_BYTES + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return IsEmptyArchive(bytes.data(), static_cast<size_t>(in.gcount()));
}

// An archive held in memory as minizip reads it: a place in the bytes. A
// place past the end reads nothing, as in a file.
struct MemoryZip {
  const uint8_t* bytes = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
};

voidpf OpenMemoryZip(voidpf opaque, const void*, int) { return opaque; }

uLong ReadMemoryZip(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  if (zip->position >= zip->size) return 0;
  const uLong count = static_cast<uLong>(std::min<uint64_t>(size, zip->size - zip->position));
  std::memcpy(buffer, zip->bytes + zip->position, count);
  zip->position += count;
  return count;
}

uLong WriteMemoryZip(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellMemoryZip(voidpf, voidpf stream) { return static_cast<MemoryZip*>(stream)->position; }

long SeekMemoryZip(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* zip = static_cast<MemoryZip*>(stream);
  const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? zip->position
                        : origin == ZLIB_FILEFUNC_SEEK_END ? zip->size
                                                           : 0;
  if (offset > UINT64_MAX - base) return -1;
  zip->position = base + offset;
  return 0;
}

int CloseMemoryZip(voidpf, voidpf) { return 0; }

int TestMemoryZipError(voidpf, voidpf) { return 0; }

// Walks the open archive's entries into destination below root, then closes
// it.
void ExtractOpenZip(unzFile archive, const std::string& root, const std::string& destination, ZipExtractReport& out,
                    const ZipLimits& limits) {
  std::string folderBelow = NormalizeSlashes(destination);
  while (!folderBelow.empty() && folderBelow.back() == '/') folderBelow.pop_back();
  // The destination's own levels are made below root like an entry's.
  if (PlatformLeadsOutside(root, folderBelow) || !PlatformMakeFoldersBelow(root, folderBelow)) {
    out.refusedNames.push_back(destination);
    unzClose(archive);
    return;
  }
  int64_t total = 0;
  int32_t entries = 0;
  std::vector<char> chunk(ZIP_COPY_CHUNK_BYTES);
  for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
    if (++entries > limits.maxEntries) {
      out.sizeLimitReached = true;
      break;
    }
    unz_file_info64 info{};
    char raw[ZIP_NAME_MAX_BYTES + 1] = {};
    if (unzGetCurrentFileInfo64(archive, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    bool refused = info.size_filename > ZIP_NAME_MAX_BYTES;
    const std::string name = DecodeName(raw, std::min<size_t>(info.size_filename, ZIP_NAME_MAX_BYTES),
                                        static_cast<uint16_t>(info.flag), refused);
    const EntryName entry = SplitName(name);
    const bool link = ((info.external_fa >> 16) & ZIP_UNIX_TYPE_MASK) == ZIP_UNIX_TYPE_LINK;
    if (refused || entry.refused || link) {
      out.refusedNames.push_back(name);
      continue;
    }
    std::string folder;
    bool throughLink = false;
    if (!MakeEntryFolders(root, folderBelow, entry.folders, folder, throughLink, out.foldersMade)) {
      (throughLink ? out.refusedNames : out.failedNames).push_back(name);
      continue;
    }
    if (entry.file.empty()) continue;
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
      out.failedNames.push_back(name);
      continue;
    }
    const std::string target = folder.empty() ? entry.file : folder + "/" + entry.file;
    if (WriteEntry(archive, root, folder, target, chunk, total, limits.maxTotalBytes, out.sizeLimitReached)) {
      ++out.filesWritten;
    } else {
      out.failedNames.push_back(name);
    }
    if (out.sizeLimitReached) break;
  }
  unzClose(archive);
}

}  // namespace

bool ExtractZipToFolder(const std::string& zipPath, const std::string& root, const std::string& destination,
                        ZipExtractReport* report, const ZipLimits& limits) {
  ZipExtractReport local;
  ZipExtractReport& out = report != nullptr ? *report : local;
  out = ZipExtractReport();
  unzFile archive = unzOpen64(PlatformResolvePath(zipPath).c_str());
  if (archive == nullptr) return IsEmptyArchiveFile(zipPath);
  ExtractOpenZip(archive, root, destination, out, limits);
  return true;
}

bool ExtractZipBytesToFolder(const uint8_t* bytes, size_t size, const std::string& root, const std::string& destination,
                             ZipExtractReport* report, const ZipLimits& limits) {
  ZipExtractReport local;
  ZipExtractReport& out = report != nullptr ? *report : local;
  out = ZipExtractReport();
  MemoryZip zip{bytes, size, 0};
  zlib_filefunc64_def functions{OpenMemoryZip, ReadMemoryZip,  WriteMemoryZip,     TellMemoryZip,
                                SeekMemoryZip, CloseMemoryZip, TestMemoryZipError, &zip};
  unzFile archive = bytes == nullptr ? nullptr : unzOpen2_64("", &functions);
  if (archive == nullptr) return bytes != nullptr && IsEmptyArchive(bytes, size);
  ExtractOpenZip(archive, root, destination, out, limits);
  return true;
}
