#pragma once
// The fixture base of tests that change the runtime's records.
#include <gtest/gtest.h>

#include "tests/support/RuntimeReset.h"

// A fixture base: each test starts from ResetRuntimeState's defaults, and the
// runtime's records are as the test found them once it ends.
class RuntimeStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRuntimeState(); }

 private:
  RestoreRuntimeState restore_;
};
