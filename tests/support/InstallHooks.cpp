// Every test program wires the runtime's hooks as start-up does, before any
// test runs: those every run needs, and the error report's, which names the
// running event and reads the box's answer from the input.
#include <gtest/gtest.h>

#include "app/RuntimeHooks.h"
#include "app/SystemValueHooks.h"
#include "core/input/InputState.h"
#include "interpreter/ProcessingLocation.h"

namespace {

class RuntimeHooks : public ::testing::Environment {
 public:
  void SetUp() override {
    InstallRuntimeHooks();
    InstallProcessingLocation();
    InstallErrorBoxInput();
    InstallSystemValueHooks();
  }
};

[[maybe_unused]] ::testing::Environment* const gRuntimeHooks = ::testing::AddGlobalTestEnvironment(new RuntimeHooks);

}  // namespace
