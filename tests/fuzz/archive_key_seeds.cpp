// Key files for each extension and key length, and archive headers.
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/ScrambleWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  int n = 0;
  // Three extensions times three keys make nine key files, key0 to key8. Each gets its own seed,
  // 0x3C plus n, so 0x3C to 0x44.
  for (const int extension : {0, 2, 7}) {
    for (const char* key : {"k", "a longer key string", "0123456789012345678901234567890123456789"}) {
      fixture::ArchiveKeyFileOptions options;
      options.extensionIndex = extension;
      options.seed = static_cast<uint8_t>(0x3C + n);
      options.key = key;
      seeds.Add("key" + std::to_string(n++), fixture::MakeArchiveKeyFile(options));
    }
  }
  // Three archives with key kinds 0, 300 and 1000, each holding a.txt with the single byte 'a'.
  for (const uint16_t keyKind : {uint16_t{0}, uint16_t{300}, uint16_t{1000}}) {
    fixture::ArchiveWriterOptions options;
    options.keyKind = keyKind;
    seeds.Add("archive_kind" + std::to_string(keyKind), fixture::WriteArchive({{"a.txt", {'a'}}}, options));
  }
}
