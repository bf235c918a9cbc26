#!/usr/bin/env bash
# Formats every C++ file of the source folders, tests, bench and tools with
# the tree's .clang-format. --check changes nothing: it lists the files a
# format would change and fails when there are any. GAME_JOBS sets the
# parallel clang-format runs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(platform core catalogue data download presentation map save interpreter app tools tests bench)
mode=${1:-}
if [ -n "$mode" ] && [ "$mode" != "--check" ]; then
  echo "usage: tools/format.sh [--check]" >&2
  exit 2
fi
jobs=${GAME_JOBS:-$(nproc)}
files() { git ls-files -z -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}"; }
if [ "$mode" != "--check" ]; then
  files | xargs -0 -r -P "$jobs" -n 20 clang-format -i --style=file
  exit 0
fi
changed=$(files | xargs -0 -r -P "$jobs" -n 20 sh -c \
  'for f; do clang-format --style=file "$f" | cmp -s "$f" - || echo "$f"; done' _ | sort)
if [ -n "$changed" ]; then
  echo "$changed"
  exit 1
fi
