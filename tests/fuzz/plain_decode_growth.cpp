// How far a refused picture's decode raises the resident memory of a process
// built without the sanitizers, for the image fuzz target's measure
// (tests/support/RefusedDecodeGrowth.h): under AddressSanitizer each large
// block made marks a shadow of an eighth of its size, touched or not, which
// no measure inside that process can tell from the decoder's own pages.
//   plain_decode_growth                     decodes its standard input
//   plain_decode_growth blocks MIB:TOUCHED...  planted: makes blocks of MIB
//                                           MiB, touches the first TOUCHED
//                                           MiB of each, and keeps them
// Prints "GROWTH SHOWN": the bytes the resident memory rose by (-1 where the
// kernel's high-water mark cannot be reset) and 1 for a picture shown.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/TiffLibrary.h"
#include "tests/support/ResidentGrowth.h"

namespace {

constexpr std::size_t PAGE_BYTES = 4096;

std::vector<uint8_t> ReadStandardInput() {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

int Print(int64_t growth, bool shown) {
  std::printf("%lld %d\n", static_cast<long long>(growth), shown ? 1 : 0);
  return 0;
}

int Decode() {
  const std::vector<uint8_t> bytes = ReadStandardInput();
  // Opened once in the fuzz target's process before any decode it measures.
  OpenPngLibrary();
  OpenJpegLibrary();
  OpenTiffLibrary();
  // The picture lives past the measure, as it does there.
  DecodedImage image;
  bool shown = false;
  const int64_t growth =
      test_support::ResidentGrowthDuring([&] { shown = DecodeImage(bytes.data(), bytes.size(), &image); });
  return Print(growth, shown);
}

int MakeBlocks(int count, char** blocks) {
  std::vector<std::unique_ptr<uint8_t[]>> made;
  const int64_t growth = test_support::ResidentGrowthDuring([&] {
    for (int i = 0; i < count; ++i) {
      unsigned long long mib = 0;
      unsigned long long touched = 0;
      if (std::sscanf(blocks[i], "%llu:%llu", &mib, &touched) != 2 || touched > mib) std::exit(2);
      made.push_back(std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(mib) << 20));
      volatile uint8_t* block = made.back().get();
      for (std::size_t at = 0; at < (static_cast<std::size_t>(touched) << 20); at += PAGE_BYTES) block[at] = 1;
    }
  });
  return Print(growth, false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Decode();
  if (std::string(argv[1]) == "blocks") return MakeBlocks(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: %s [blocks MIB:TOUCHED...] <FILE\n", argv[0]);
  return 2;
}
