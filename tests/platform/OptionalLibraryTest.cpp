// Libraries opened by name while the program runs.
#include "platform/system/OptionalLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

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
