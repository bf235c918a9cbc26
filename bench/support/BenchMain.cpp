// Every benchmark program installs the runtime's hooks as start-up does, then
// runs its benchmarks.
#include <benchmark/benchmark.h>

#include "app/RuntimeHooks.h"

int main(int argc, char** argv) {
  InstallRuntimeHooks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
