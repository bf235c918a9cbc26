#!/usr/bin/env bash
# Checks that includes point down the layers (and that the layer checks
# themselves refuse what they should), sets up, builds with AddressSanitizer
# and UndefinedBehaviorSanitizer, checks that the libraries' calls point down
# the layers, runs every fuzz target briefly (GAME_TEST_FUZZ_SECONDS each, 12
# by default; 0 skips them) and then every test. GAME_JOBS sets the build and
# test jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/test_layer_checks.sh
bash tools/check_layers.sh
bash tools/setup.sh
jobs=${GAME_JOBS:-$(nproc)}
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGAME_SANITIZE=ON -DGAME_WERROR=ON -DGAME_BUILD_BENCH=ON >/dev/null
cmake --build build-test -j "$jobs"
bash tools/check_links.sh build-test
fuzz_seconds=${GAME_TEST_FUZZ_SECONDS:-12}
if [ "$fuzz_seconds" -gt 0 ]; then
  bash tools/fuzz.sh all "$fuzz_seconds"
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
