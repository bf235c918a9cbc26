// A downloaded zip archive unpacked into a folder of the game, which is
// emptied again after each input.
#include <filesystem>
#include <string>

#include "save/ZipExtract.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Small enough that an archive of huge entries ends quickly.
constexpr int64_t FUZZ_UNPACK_LIMIT = int64_t{4} << 20;

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("download.zip", data, size);
  const std::string destination = fuzz::GameFolder() + "Unpacked/";
  ZipExtractReport report;
  ExtractZipToFolder(fuzz::GameFolder() + "download.zip", destination, &report, FUZZ_UNPACK_LIMIT);
  std::error_code ignored;
  std::filesystem::remove_all(destination, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
