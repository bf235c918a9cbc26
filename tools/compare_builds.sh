#!/usr/bin/env bash
# usage: bash tools/compare_builds.sh REVISION [GAMES [FRAMES]]
#        bash tools/compare_builds.sh --binaries OLD_GAME NEW_GAME [GAMES [FRAMES]]
#
# Runs the same random games through two builds of the program and lists
# every game they played differently. The first form builds the program of
# REVISION (a commit, such as the previous main) and of the working tree,
# both in Release; the second takes two programs as they are. The games are
# written by the test tree's random_game (built when missing), seeds 1 to
# GAMES (2000 by default), and each runs FRAMES frames (60) headless on the
# virtual clock in test play with the debug window (where events write the
# debug text), its error boxes dismissed: half are games of random event
# commands, half walks on random small maps (tests/fuzz/random_game.cpp).
#
# A game is compared by what it leaves: its exit status, its error log, its
# debug text (the positions and variables it writes every frame), its saves
# and other files, and the screen at frames 10 and FRAMES. Each game is run
# twice through the new program first: one that differs from itself (a
# wall-clock reading) is named unsteady and not compared. A game whose runs
# differ only in that one went on writing its debug text or error log after
# the other stopped (the update that runs while the program closes, after
# the last frame) is named on a "tail" line and counted apart. Games that differ
# are kept in build-compare/differ/SEED/{old,new} (unsteady ones in
# build-compare/unsteady/SEED), with one line each here;
# the status is 1 when any differs.
#
# GAME_JOBS: games run at once (all cores by default).
# COMPARE_FOLDER: where the games are played (build-compare/).
# RANDOM_GAME: the game maker (the test tree's by default).
# -h, --help: this text.
set -euo pipefail
source "$(dirname "$0")/help.sh"
answer_help "$0" "$@"
cd "$(dirname "$0")/.."
repo=$(pwd)
source tools/test_tree.sh
source tools/stage.sh
jobs=${GAME_JOBS:-$(nproc)}
work=${COMPARE_FOLDER:-$repo/build-compare}

usage() {
  sed -n '2,3p' "$0" | sed 's/^# //' >&2
  exit 2
}

# Release build of the tree at $1 into $2, the program only.
build_program() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
  cmake --build "$2" -j "$jobs" --target Game >/dev/null
}

if [ "${1:-}" = "--binaries" ]; then
  [ $# -ge 3 ] || usage
  old_game=$(realpath "$2")
  new_game=$(realpath "$3")
  shift 3
else
  [ $# -ge 1 ] || usage
  revision=$1
  shift
  git rev-parse --verify -q "$revision^{commit}" >/dev/null || {
    echo "compare_builds.sh: no such revision: $revision" >&2
    exit 2
  }
  stage build "the program of $revision and of the working tree, Release" 300
  rm -rf "$work/old-source"
  mkdir -p "$work/old-source"
  git archive "$revision" | tar -x -C "$work/old-source"
  build_program "$work/old-source" "$work/old-build"
  build_program "$repo" "$repo/build"
  old_game=$work/old-build/Game
  new_game=$repo/build/Game
fi
games=${1:-2000}
frames=${2:-60}
case "$games$frames" in *[!0-9]*) usage ;; esac
[ -x "$old_game" ] && [ -x "$new_game" ] || usage

maker=${RANDOM_GAME:-$TEST_TREE/tests/fuzz/random_game}
if [ ! -x "$maker" ]; then
  stage "game maker" "random_game in the test tree" 60
  [ -f "$TEST_TREE/build.ninja" ] || configure_test_tree
  cmake --build "$TEST_TREE" -j "$jobs" --target random_game >/dev/null
fi

rm -rf "$work/games" "$work/differ" "$work/unsteady"
mkdir -p "$work/games" "$work/differ" "$work/unsteady"

# One game through one program in a copy of its folder: what it leaves, in
# folder $3.
play() {
  local game=$1 source=$2 folder=$3
  cp -r "$source" "$folder"
  local status=0
  (cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_TEST_CLOCK=virtual GAME_TEST_FRAMES="$frames" \
    GAME_TEST_DISMISS_ERRORS=1 GAME_TEST_DEBUG_TEXT=debug.txt \
    GAME_TEST_SCREENSHOT="10:screen10.png,$frames:screen$frames.png" \
    timeout -k 5 120 "$game" Test_Of_Main Use_Debug_Window >/dev/null 2>stderr.txt) || status=$?
  echo "$status" >"$folder/exit-status"
  # What the program prints on standard error names its own paths.
  sed -i "s|$folder|FOLDER|g" "$folder/stderr.txt"
}

# One seed: made, run twice through the new program and once through the
# old; prints "differ SEED: FILES" or "unsteady SEED".
compare_seed() {
  local seed=$1 base=$work/games/$1
  mkdir -p "$base"
  "$maker" "$seed" "$base/game" || {
    echo "failed $seed"
    return
  }
  play "$new_game" "$base/game" "$base/new"
  play "$new_game" "$base/game" "$base/again"
  if ! diff -rq "$base/new" "$base/again" >/dev/null; then
    mv "$base" "$work/unsteady/$seed"
    echo "unsteady $seed"
    return
  fi
  rm -rf "$base/again"
  play "$old_game" "$base/game" "$base/old"
  local differing
  differing=$(diff -rq "$base/old" "$base/new" | sed -e "s|$base/||g" \
    -e 's/^Files old\/\([^ ]*\) and .* differ$/\1/' -e 's/^Only in \(.*\): \(.*\)$/only in \1\/\2/' | tr '\n' ' ')
  if [ -z "$differing" ]; then
    rm -rf "$base"
  elif closing_tail_only "$base" $differing; then
    mv "$base" "$work/differ/$seed"
    echo "tail $seed: $differing"
  else
    mv "$base" "$work/differ/$seed"
    echo "differ $seed: $differing"
  fi
}

# Whether the two runs differ only in what one of them went on writing to
# its debug text and error log after the other stopped: the update that runs
# while the program closes, after the last frame shown.
closing_tail_only() {
  local base=$1 file old new shorter
  shift
  for file in "$@"; do
    case "$file" in debug.txt | Game_ErrorLog.txt) ;; *) return 1 ;; esac
    old=$base/old/$file new=$base/new/$file
    [ -f "$old" ] && [ -f "$new" ] || return 1
    shorter=$(stat -c %s "$old")
    [ "$(stat -c %s "$new")" -lt "$shorter" ] && shorter=$(stat -c %s "$new")
    cmp -s -n "$shorter" "$old" "$new" || return 1
  done
}
export -f play compare_seed closing_tail_only
export work maker old_game new_game frames

stage games "$games games of $frames frames through both programs, $jobs at a time" $((games / jobs / 2 + 5))
seq 1 "$games" | xargs -P "$jobs" -I{} bash -c 'compare_seed {}' >"$work/results.txt"
sort -n -k2 "$work/results.txt" -o "$work/results.txt"
cat "$work/results.txt"
differ=$(grep -c '^differ' "$work/results.txt" || true)
tail=$(grep -c '^tail' "$work/results.txt" || true)
unsteady=$(grep -c '^unsteady' "$work/results.txt" || true)
failed=$(grep -c '^failed' "$work/results.txt" || true)
echo "$games games: $differ played differently, $tail only while closing, $unsteady unsteady, $failed not made"
[ "$differ" -eq 0 ] && [ "$failed" -eq 0 ]
