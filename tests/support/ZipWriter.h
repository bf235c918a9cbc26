#pragma once
// Zip archives written at test time with minizip's writer: entries with
// their names as given (UTF-8 flagged or raw code-page bytes), folder and
// symbolic-link entries, stored or deflated.
#include <minizip/zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zip_test {

struct ZipEntry {
  std::string name;
  std::string data;
  bool utf8Name = false;  // sets the archive's UTF-8 name flag
  bool symlink = false;   // a Unix symbolic link whose target is data
  bool stored = false;    // no compression: the data stands in the file as it is
};

inline constexpr uint16_t ZIP_WRITER_UTF8_FLAG = 1u << 11;
inline constexpr uint16_t ZIP_WRITER_MADE_ON_UNIX = 3u << 8;

inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    const bool folder = !entry.name.empty() && entry.name.back() == '/';
    const uint32_t mode = entry.symlink ? 0120777u : folder ? 040755u : 0100644u;
    info.external_fa = mode << 16;
    const int method = entry.stored ? 0 : Z_DEFLATED;
    ok = ok && zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                       entry.stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, ZIP_WRITER_MADE_ON_UNIX,
                                       entry.utf8Name ? ZIP_WRITER_UTF8_FLAG : 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(archive) == ZIP_OK;
  }
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

}  // namespace zip_test
