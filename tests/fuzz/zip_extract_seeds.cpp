// Archives with folders, nested files, names in both codes, a link entry and
// an unsafe name.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/ZipWriter.h"

namespace {

// The entries are written to a temporary zip named by the process ID, read back whole and the file
// removed. If writing fails, the result is empty.
std::vector<uint8_t> ArchiveBytes(const std::vector<zip_test::ZipEntry>& entries) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zip_seed_" + std::to_string(getpid()) + ".zip")).string();
  std::vector<uint8_t> bytes;
  if (zip_test::WriteZip(path, entries)) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  // A folder entry, a file inside it, and a file two folders deep whose 300 bytes give the archive
  // a larger entry.
  seeds.Add("folders", ArchiveBytes({{"Pic/", ""}, {"Pic/a.png", "png"}, {"deep/er/b.txt", std::string(300, 'b')}}));
  seeds.Add("names", ArchiveBytes({{"日本語.txt", "utf8", true}, {"\x95\x5C.txt", "cp932"}}));
  seeds.Add("stored", ArchiveBytes({{"plain.txt", "stored bytes", false, false, true}}));
  // A name that climbs out of the folder and the entry named link come before an ordinary file, so
  // the unpacker meets the ordinary file after both.
  seeds.Add("unsafe", ArchiveBytes({{"../up.txt", "x"}, {"link", "/etc", false, true}, {"ok.txt", "ok"}}));
  // An archive with no entries at all.
  seeds.Add("empty", ArchiveBytes({}));
}
