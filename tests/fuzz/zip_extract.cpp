// A downloaded zip archive unpacked into a folder, which is emptied again
// after each input.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "download/ZipExtract.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small enough that an archive of huge entries or of very many ends quickly.
constexpr ZipLimits FUZZ_UNPACK_LIMITS{int64_t{256} << 10, 64};

std::string gUnpackRoot;

void RemoveUnpackRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(gUnpackRoot, ignored);
}

// The archive is read from memory and unpacked into a folder in shared
// memory when the system has one: on a disk, every file written and removed
// again cost more than reading the archive.
const std::string& UnpackRoot() {
  if (!gUnpackRoot.empty()) return gUnpackRoot;
  std::string pattern = "/dev/shm/game_fuzz_zip_XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) {
    gUnpackRoot = pattern + "/";
    std::atexit(RemoveUnpackRoot);
  } else {
    gUnpackRoot = fuzz::GameFolder();
  }
  return gUnpackRoot;
}

void Read(const uint8_t* data, size_t size) {
  const std::string& root = UnpackRoot();
  ZipExtractReport report;
  ExtractZipBytesToFolder(data, size, root, "Unpacked", &report, FUZZ_UNPACK_LIMITS);
  std::error_code ignored;
  std::filesystem::remove_all(root + "Unpacked", ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
