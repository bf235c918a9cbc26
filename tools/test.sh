#!/usr/bin/env bash
# usage: bash tools/test.sh [CTEST ARGUMENT...]
#
# The whole test command: checks that includes point down the layers (and
# that the layer checks themselves refuse what they should), sets up, builds
# the one sanitizer tree (tools/test_tree.sh: tests, benchmarks and fuzz
# targets under AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors), checks that the libraries' calls point down the layers, runs every
# fuzz target briefly and then every test. Each stage first prints one line:
# what it does and about how long it takes here.
#
# GAME_JOBS: build, fuzz and test jobs (all cores by default).
# GAME_TEST_FUZZ_SECONDS: seconds per fuzz target (12, or 6 with fewer than 4
# jobs; 0 skips them). Arguments go to CTest and choose among the tests only
# (-R Archive); every other stage runs in full.
# -h, --help: this text.
set -euo pipefail
source "$(dirname "$0")/help.sh"
answer_help "$0" "$@"
cd "$(dirname "$0")/.."
source tools/test_tree.sh
source tools/stage.sh
jobs=${GAME_JOBS:-$(nproc)}
fuzz_seconds=${GAME_TEST_FUZZ_SECONDS:-$((jobs >= 4 ? 12 : 6))}

# Processor seconds of one build step (with an empty compiler cache) and of
# the whole test run, measured on two cores of the development machine; the
# estimates divide them by the jobs.
TEST_STEP_SECONDS=3
TEST_RUN_SECONDS=600
# Those of every fuzz target's seeds, each run once alone before it fuzzes.
FUZZ_SEED_SECONDS=30

stage "layer checks" "the include and link checks on their own test tree, then every include of the sources" 10
bash tools/test_layer_checks.sh
bash tools/check_layers.sh

stage setup "the Debian packages the build and the tests use (installed only when missing)" 1
bash tools/setup.sh

stage configure "clang, both sanitizers and the fuzzer's coverage in build-test/" 30
configure_test_tree

# The steps the tree still needs: the ones found in the compiler cache take
# next to nothing.
stage_build "$TEST_TREE" "$jobs" "$TEST_STEP_SECONDS" all fuzz
cmake --build "$TEST_TREE" -j "$jobs" --target all fuzz

stage "link check" "every symbol a library uses is its own or from a library below it" 5
bash tools/check_links.sh "$TEST_TREE"

if [ "$fuzz_seconds" -gt 0 ]; then
  targets=$(bash tools/fuzz.sh list | wc -l)
  stage fuzz "$targets targets for $fuzz_seconds s each, $jobs at a time" \
    $(((targets + jobs - 1) / jobs * (fuzz_seconds + 2) + FUZZ_SEED_SECONDS / jobs + 20))
  GAME_JOBS=$jobs bash tools/fuzz.sh all "$fuzz_seconds"
fi

tests=$(ctest --test-dir "$TEST_TREE" -N "$@" | sed -n 's/^Total Tests: //p')
stage tests "${tests:-every} unit and behaviour tests, $jobs at a time" $((TEST_RUN_SECONDS / jobs))
ctest --test-dir "$TEST_TREE" --output-on-failure -j "$jobs" "$@"
