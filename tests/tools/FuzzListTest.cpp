#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The names "bash tools/fuzz.sh list" prints, one a line.
std::set<std::string> ListedTargets() {
  const std::string command = "bash '" + std::string(GAME_SOURCE_DIR) + "/tools/fuzz.sh' list";
  std::set<std::string> names;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c != '\n') {
      line += static_cast<char>(c);
    } else {
      names.insert(line);
      line.clear();
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  return names;
}

// The list the test command fuzzes and the README points at holds every
// target whose sources are there, and nothing else: a target the list
// missed would be built but never run.
TEST(FuzzList, NamesEveryTargetWithSources) {
  const fs::path folder = fs::path(GAME_SOURCE_DIR) / "tests/fuzz";
  const std::string seedsEnd = "_seeds.cpp";
  std::set<std::string> withSources;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > seedsEnd.size() && name.ends_with(seedsEnd)) {
      const std::string target = name.substr(0, name.size() - seedsEnd.size());
      if (fs::exists(folder / (target + ".cpp"))) withSources.insert(target);
    }
  }
  EXPECT_GE(withSources.size(), 20u);
  EXPECT_EQ(ListedTargets(), withSources);
}

}  // namespace
