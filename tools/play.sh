#!/usr/bin/env bash
# Sets up, builds the runtime, writes the bundled demo game and runs it:
# in a window when there is a display, headless when there is none.
# With an argument, runs that game folder (relative or absolute) instead.
# Headless runs end with one line: the frames run, the exit status and the
# screenshot of the last frame.
set -euo pipefail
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
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Game make_fixture
if [ -z "$game_folder" ]; then
  game_folder=$repo/build/demo
  rm -rf "$game_folder"
  build/tools/make_fixture tools/demo/demo.fixture "$game_folder"
fi
cd "$game_folder"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$repo/build/Game"
fi

frames=${GAME_TEST_FRAMES:-300}
shot=$repo/build/last-frame.png
rm -f "$shot"
echo "No display: running $game_folder headless for $frames frames."
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_TEST_FRAMES=$frames GAME_TEST_SCREENSHOT="$frames:$shot" \
  "$repo/build/Game" || status=$?
if [ -f "$shot" ]; then
  echo "Ran $frames frames headless, exit status $status; last frame: $shot"
else
  echo "Stopped before frame $frames, exit status $status; no screenshot (see the messages above)"
fi
exit "$status"
