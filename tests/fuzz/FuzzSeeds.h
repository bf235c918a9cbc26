#pragma once
// The seed writer of one fuzz target: its NAME_seeds.cpp defines WriteSeeds,
// which hands each seed input to the collection; SeedMain writes them as
// files into the folder the build names.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class Seeds {
 public:
  explicit Seeds(std::string folder) : folder_(std::move(folder)) {}
  // Writes one seed; a failed write ends the seed program with status 1.
  void Add(const std::string& name, const std::vector<uint8_t>& bytes);
  // Writes a file kept in the source tree (path from its top) as a seed; one
  // that cannot be read ends the seed program with status 1.
  void AddSourceFile(const std::string& name, const std::string& path);
  int Count() const { return count_; }

 private:
  std::string folder_;
  int count_ = 0;
};

void WriteSeeds(Seeds& seeds);

// The input forms of fuzz::SplitInput and fuzz::SplitSaveSection.
std::vector<uint8_t> JoinParts(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);
std::vector<uint8_t> SaveSection(int16_t version, const std::vector<uint8_t>& section);

}  // namespace fuzz
