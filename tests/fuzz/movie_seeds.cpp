// Tiny movies as Ogg Theora and MP4, with and without sound.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/MovieWriter.h"
#include "tools/fixture/TempFolder.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const fixture::TempFolder folder("fuzz_movie_seeds");
  for (const char* name : {"plain.ogv", "sound.ogv", "plain.mp4", "sound.mp4"}) {
    const std::string path = folder / name;
    if (!fixture::WriteTestMovie(path, 16, 16, 4, 10, std::string(name).starts_with("sound"))) continue;
    std::ifstream in(path, std::ios::binary);
    seeds.Add(name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
}
