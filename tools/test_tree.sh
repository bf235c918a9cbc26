# Sourced by tools/test.sh and tools/fuzz.sh: the one sanitizer tree
# (build-test/) that holds the tests, the benchmarks and the fuzz targets.
# clang builds everything once under AddressSanitizer and
# UndefinedBehaviorSanitizer with the fuzzer's coverage (GAME_FUZZ), warnings
# as errors; line tables are all the debug information the sanitizers' stack
# traces need, and they keep the objects small and the many links short.
# Absolute: the fuzz targets run in a game folder of their own.
TEST_TREE=$(pwd)/build-test

configure_test_tree() {
  local flags="-O2 -gline-tables-only -DNDEBUG"
  cmake -S . -B "$TEST_TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" \
    -DGAME_FUZZ=ON -DGAME_WERROR=ON -DGAME_BUILD_BENCH=ON >/dev/null
}
