#!/usr/bin/env bash
# usage: bash tools/play.sh [GAME_FOLDER]
#
# Sets up, builds the runtime, writes the bundled demo game and runs it:
# in a window when there is a display, headless when there is none.
# With an argument, runs that game folder (relative or absolute) instead.
# Each stage first prints one line (tools/stage.sh): what it does and about
# how long it takes here. Headless runs end with one line: the frames run, the
# exit status and the screenshot of the last frame.
#
# GAME_JOBS: build jobs (all cores by default).
# GAME_TEST_FRAMES: frames of a headless run (300 by default).
# -h, --help: this text.
set -euo pipefail
source "$(dirname "$0")/help.sh"
answer_help "$0" "$@"
game_folder=""
if [ $# -gt 0 ]; then
  if [ ! -d "$1" ]; then
    echo "play.sh: no such game folder: $1" >&2
    exit 2
  fi
  game_folder=$(cd "$1" && pwd)
fi
cd "$(dirname "$0")/.."
repo=$(pwd)
source tools/stage.sh
jobs=${GAME_JOBS:-$(nproc)}

# Processor seconds of one build step of the Release tree with an empty
# compiler cache, measured on two cores of the development machine; the
# estimate divides them by the jobs.
PLAY_STEP_SECONDS=3

stage setup "the Debian packages (tools/setup.sh; installed only when missing)" 1
bash tools/setup.sh

stage configure "the Release build in build/" 10
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null

# The steps the program and the fixture tool still need: the ones found in
# the compiler cache take next to nothing.
stage_build build "$jobs" "$PLAY_STEP_SECONDS" Game make_fixture
cmake --build build -j "$jobs" --target Game make_fixture

if [ -z "$game_folder" ]; then
  game_folder=$repo/build/demo
  stage "demo game" "tools/demo/demo.fixture written to $game_folder" 1
  rm -rf "$game_folder"
  build/tools/make_fixture tools/demo/demo.fixture "$game_folder"
fi
cd "$game_folder"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  stage run "$game_folder in a window, until its close box or Ctrl+C here"
  exec "$repo/build/Game"
fi

frames=${GAME_TEST_FRAMES:-300}
shot=$repo/build/last-frame.png
rm -f "$shot"
# The frames at 60 a second, and the start.
stage run "$game_folder headless (no display) for $frames frames" $((frames / 60 + 5))
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_TEST_FRAMES=$frames GAME_TEST_SCREENSHOT="$frames:$shot" \
  "$repo/build/Game" || status=$?
if [ -f "$shot" ]; then
  echo "Ran $frames frames headless, exit status $status; last frame: $shot"
else
  echo "Stopped before frame $frames, exit status $status; no screenshot (see the messages above)"
fi
exit "$status"
