#pragma once
// Shared by the fuzz targets. Before the first input each target runs in a
// game folder of its own (the smallest game, written by the fixture writers)
// with the data folder pointing into it, and message boxes answer on
// standard error. The paths given to the target (inputs to replay, corpus
// folders, the artifact prefix) are still taken from the folder it was
// started in. A reader that ends the run on a damaged file (the byte-sum
// check) returns to the target instead, so that the fuzzer goes on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The absolute game folder, ending in "/".
const std::string& GameFolder();

// Runs read; an end of the run on a damaged file inside it comes back here.
// True when read returned normally.
bool RunReader(void (*read)(const uint8_t* data, size_t size), const uint8_t* data, size_t size);

// Writes bytes to a file below the game folder (the readers that only take
// paths read it from there).
void WriteGameFile(const std::string& relativePath, const uint8_t* data, size_t size);

// The input split in two: the first byte pair (little-endian) gives the
// first part's length, cut to what there is; the rest is the second part.
struct InputParts {
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
};
InputParts SplitInput(const uint8_t* data, size_t size);

// A save section read at a save-format version: the first byte pair
// (little-endian) is the version, the rest the section.
struct SaveSectionInput {
  int16_t version = 0;
  std::vector<uint8_t> section;
};
SaveSectionInput SplitSaveSection(const uint8_t* data, size_t size);

}  // namespace fuzz
