// Libraries opened by name while the program runs.
#include "platform/system/OptionalLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/font/FontLibraries.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/TiffLibrary.h"

TEST(OptionalLibrary, FindsTypedFunctionsAndFailsCleanlyOnMissingOnes) {
  OptionalLibrary missing;
  EXPECT_FALSE(missing.Open({"libc.so.6", "libno-such-library.so.7"}));

  OptionalLibrary c;
  ASSERT_TRUE(c.Open({"libm.so.6", "libc.so.6"}));
  size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(c.Find(length, "strlen"));  // found in the second library
  EXPECT_EQ(length("four"), 4u);
  void (*none)() = nullptr;
  EXPECT_FALSE(c.Find(none, "no_such_function_anywhere"));
  EXPECT_EQ(none, nullptr);
}

// A misspelt or missing function leaves its whole table null, which the
// callers would take for a library that is not installed.
TEST(OptionalLibrary, TheFontAndPictureTablesResolveEveryFunction) {
  const struct {
    const char* name;
    bool opened;
  } cases[] = {
      {"FreeType", OpenFreeTypeLibrary() != nullptr}, {"fontconfig", OpenFontconfigLibrary() != nullptr},
      {"libpng", OpenPngLibrary() != nullptr},        {"libjpeg", OpenJpegLibrary() != nullptr},
      {"libtiff", OpenTiffLibrary() != nullptr},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.opened) << c.name;
}

// Told without opening the file: the loader would find it and could load it.
TEST(OptionalLibrary, PresenceIsToldByTheFileTheLoaderWouldTake) {
  const std::filesystem::path damaged =
      std::filesystem::temp_directory_path() / ("libdamaged_" + std::to_string(getpid()) + ".so.1");
  ASSERT_TRUE(std::ofstream(damaged) << "not a library");
  const struct {
    std::string name;
    bool present;
  } cases[] = {
      {"libc.so.6", true},
      {"libno-such-library.so.7", false},
      {damaged.string(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOptionalLibraryPresent(c.name.c_str()), c.present) << c.name;
  std::filesystem::remove(damaged);
}

// The cache's names are the ends of its paths; only whole names count.
TEST(OptionalLibrary, TheLoaderCacheGivesEveryPathOfAName) {
  using namespace std::string_literals;
  const std::string cache =
      "glibc-ld.so.cache1.1\x03\0\0\0/usr/lib/libx.so.1\0/lib/libxx.so.1\0/lib/libx.so.10\0/lib32/libx.so.1\0"
      "libx.so.1\0/opt/libx.so.1"s;
  EXPECT_EQ(FindLibraryInLoaderCache(cache, "libx.so.1"),
            (std::vector<std::string>{"/usr/lib/libx.so.1", "/lib32/libx.so.1"}));
  EXPECT_TRUE(FindLibraryInLoaderCache(cache, "").empty());
}
