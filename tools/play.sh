#!/usr/bin/env bash
# Sets up, builds the runtime, writes the bundled demo game and runs it:
# in a window when there is a display, headless (a few seconds) when there is none.
# With an argument, runs that game folder instead of the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Game make_fixture
game_folder=${1:-}
if [ -z "$game_folder" ]; then
  game_folder=build/demo
  rm -rf "$game_folder"
  build/tools/make_fixture tools/demo/demo.fixture "$game_folder"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running headless for 300 frames."
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_TEST_FRAMES=${GAME_TEST_FRAMES:-300}
fi
cd "$game_folder"
exec "$OLDPWD/build/Game"
