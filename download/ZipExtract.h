#pragma once
// Unpacking a downloaded zip archive into a folder of the game.
//
// Entry names are UTF-8 when the archive marks them so, else text in the
// game data's code page. An entry is written only below the destination: a
// name that is absolute, names a drive, climbs with "..", holds control bytes
// or passes through a symbolic link that leads outside the game folder is
// refused, and so is an entry that is a symbolic link itself. Each file is
// written to a new file beside its place and moved over the old one only
// when it arrived whole (its CRC matching), so a damaged entry keeps the file
// that was there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The work one archive may ask for: the most bytes it may unpack to in all
// (the entry that would pass it is not written and the walk ends) and the
// most entries walked.
inline constexpr int64_t ZIP_MAX_TOTAL_BYTES = int64_t{4} << 30;
inline constexpr int32_t ZIP_MAX_ENTRIES = 65536;
inline constexpr size_t ZIP_COPY_CHUNK_BYTES = 81920;

struct ZipLimits {
  int64_t maxTotalBytes = ZIP_MAX_TOTAL_BYTES;
  int32_t maxEntries = ZIP_MAX_ENTRIES;
};

struct ZipExtractReport {
  int32_t filesWritten = 0;
  int32_t foldersMade = 0;
  std::vector<std::string> refusedNames;  // names refused as unsafe (as UTF-8)
  std::vector<std::string> failedNames;   // entries that could not be read or written whole
  bool sizeLimitReached = false;
  bool Clean() const { return refusedNames.empty() && failedNames.empty() && !sizeLimitReached; }
};

// Unpacks the archive at zipPath into the folder destination below root (the
// game folder), made when missing; a destination that leads outside through
// a link is refused whole (its name in refusedNames). False only when the archive
// cannot be opened; what was refused or failed is in report.
bool ExtractZipToFolder(const std::string& zipPath, const std::string& root, const std::string& destination,
                        ZipExtractReport* report = nullptr, const ZipLimits& limits = ZipLimits());

// The same for an archive held in memory (a fuzzing input, read without a
// file).
bool ExtractZipBytesToFolder(const uint8_t* bytes, size_t size, const std::string& root, const std::string& destination,
                             ZipExtractReport* report = nullptr, const ZipLimits& limits = ZipLimits());
