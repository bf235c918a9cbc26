// Libraries opened by name while the program runs.
#include "platform/system/OptionalLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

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
