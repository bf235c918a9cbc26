// A downloaded zip archive unpacked into a folder of the game, which is
// emptied again after each input.
#include <filesystem>
#include <string>

#include "download/ZipExtract.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small enough that an archive of huge entries or of very many ends quickly.
constexpr ZipLimits FUZZ_UNPACK_LIMITS{int64_t{256} << 10, 64};

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("download.zip", data, size);
  ZipExtractReport report;
  ExtractZipToFolder(fuzz::GameFolder() + "download.zip", fuzz::GameFolder(), "Unpacked", &report, FUZZ_UNPACK_LIMITS);
  std::error_code ignored;
  std::filesystem::remove_all(fuzz::GameFolder() + "Unpacked", ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
