// Writes one fuzz target's seeds: SeedMain FOLDER.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/RuntimeHooks.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/GameRunner.h"

namespace fuzz {

// The bytes go to folder_/name, replacing any file of that name, so a name added twice keeps only
// the later bytes. A failed open or write ends the program with status 1. count_ rises only after
// a write that succeeded.
void Seeds::Add(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::path(folder_) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
    std::exit(1);
  }
  ++count_;
}

void Seeds::AddSourceFile(const std::string& name, const std::string& path) {
  const std::optional<std::string> bytes = fixture::ReadGameFile(GAME_SOURCE_DIR, path);
  // An empty file is treated as unreadable, so a seed from a source file is never written empty.
  if (!bytes || bytes->empty()) {
    std::fprintf(stderr, "cannot read the seed %s\n", path.c_str());
    std::exit(1);
  }
  Add(name, std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

// The first part is prefixed with its length as two little-endian bytes, capped at 0xFFFF, and any
// bytes of it past that are dropped. A first part of 300 bytes gives the prefix 0x2C 0x01.
std::vector<uint8_t> JoinParts(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  const size_t length = std::min<size_t>(first.size(), 0xFFFF);
  std::vector<uint8_t> joined{static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
  joined.insert(joined.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(length));
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

// The version's bits lead the section as two little-endian bytes, so version -1 gives FF FF.
std::vector<uint8_t> SaveSection(int16_t version, const std::vector<uint8_t>& section) {
  const auto bits = static_cast<uint16_t>(version);
  std::vector<uint8_t> input{static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>(bits >> 8)};
  input.insert(input.end(), section.begin(), section.end());
  return input;
}

}  // namespace fuzz

// Exits with 2 on wrong usage, and with 1 when the folder cannot be made or no seed was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  // Seeds written through the runtime's own writers see the hooks of a run.
  InstallRuntimeHooks();
  fuzz::Seeds seeds(argv[1]);
  fuzz::WriteSeeds(seeds);
  if (seeds.Count() == 0) {
    std::fprintf(stderr, "no seeds written\n");
    return 1;
  }
  return 0;
}
