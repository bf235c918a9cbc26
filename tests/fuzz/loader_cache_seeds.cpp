// Loader caches with paths whose ends are the names, a name of another
// library ending alike, and a path cut at the end of the file.
#include <string>

#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  using namespace std::string_literals;
  const std::string caches[] = {
      "glibc-ld.so.cache1.1\x02\0\0\0/lib/libc.so.6\0/usr/lib/libfluidsynth.so.3\0"s,
      "glibc-ld.so.cache1.1\0\0\0\0/lib32/libc.so.6\0/lib/xlibc.so.6\0/lib/a\0/lib/a"s,
  };
  int n = 0;
  for (const std::string& cache : caches)
    seeds.Add("cache" + std::to_string(n++), std::vector<uint8_t>(cache.begin(), cache.end()));
}
