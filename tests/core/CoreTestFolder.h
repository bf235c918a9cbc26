#pragma once
// A scratch folder per test that stands in for the game folder: the test runs
// with it as the current folder and gGameFolder pointing at it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "tools/fixture/TempFolder.h"

class CoreTestFolder {
 public:
  explicit CoreTestFolder(const std::string& name)
      : temp_("core_test_" + name), folder_(temp_.Path()), previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_);
    gGameFolder = folder_.string() + "/";
  }
  ~CoreTestFolder() {
    std::filesystem::current_path(previous_);
    gGameFolder.clear();
  }
  const std::filesystem::path& Path() const { return folder_; }

  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

 private:
  fixture::TempFolder temp_;
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

inline std::string CurrentTestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
