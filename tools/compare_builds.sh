#!/usr/bin/env bash
# usage: bash tools/compare_builds.sh [--sanitizer GAME] REVISION [[FIRST-]LAST [FRAMES]]
#        bash tools/compare_builds.sh [--sanitizer GAME] --binaries OLD_GAME NEW_GAME [[FIRST-]LAST [FRAMES]]
#
# Runs the same random games through two builds of the program and lists
# every game they played differently, and runs each once more through a
# sanitizer build of the new program. The first form builds the program of
# REVISION (a commit, such as the previous main) and of the working tree,
# both in Release, and takes the test tree's program (built when missing) as
# the sanitizer build; the second takes two programs as they are and runs no
# sanitizer build unless one is given. The games are written by the test
# tree's random_game (built when missing), seeds FIRST (1) to LAST (2000 by
# default), and each runs FRAMES frames (60) headless on the virtual clock in
# test play with the debug window (where events write the debug text), its
# error boxes dismissed. A third of them are games of random event commands,
# a third walks on random small maps, a third games whose running lines
# outlive their lists: moves between maps of few and many events, common
# events inserted from ".common" files, a save and its load, pages changed
# and called by number (tests/fuzz/RandomGame.h).
#
# A game is compared by what it leaves: its exit status, its error log, its
# debug text (a frame line with the frame counter, the map, places and
# variables every frame), its saves (their bodies, without the random bytes
# of their headers) and other files, and the screen at frames 10 and
# FRAMES. Each game is run twice through the new program: one that differs
# from itself (a wall-clock reading) is named unsteady and not compared.
#
# A game is named on a "tail" line, and counted apart, when the old
# program's debug text or error log is the longer, the new one's is the same
# up to where it ends, and all the old one wrote on is of the update after
# the last frame (the one that runs while the program closes): the old
# debug text's further lines hold no frame line but that of the update
# after the new one's last frame line (frame counters, not frames shown:
# frames a window or a transition holds are counted by neither), and the
# error log goes on by one report (a report made while the program closes
# ends it). Any other difference names the game on a "differ" line: a new
# program that stops writing more than an update early, or writes less
# anywhere before its end, or more.
#
# A game that did not do what it was made for, as the maker's check reads
# the new program's files (random_game --check: a walk in which no figure
# moved or whose lines met an error, a storage game that never left its
# start map), is named on a "still" line. Each report of the sanitizer run
# (in its standard error, or its exit status) is named on a "sanitizer" line
# with the report's first line, its first place in the program's own code
# and, for a block used after it was freed, where it was freed; a sanitizer
# run without a report is held to leave what the new program's run left
# ("differ SEED: sanitizer build: FILES"). Games with a finding are kept in
# build-compare/found/SEED (the game and its runs); the status is 1 when any
# game differs, is still, has a sanitizer report or could not be made.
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
# The logs are bytes in the game's code page.
export LC_ALL=C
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

# The test tree's target $1, built when missing.
test_tree_target() {
  if [ ! -x "$TEST_TREE/$2" ]; then
    stage "$1" "$1 in the test tree" 60
    [ -f "$TEST_TREE/build.ninja" ] || configure_test_tree
    cmake --build "$TEST_TREE" -j "$jobs" --target "$1" >/dev/null
  fi
}

sanitizer_game=""
if [ "${1:-}" = "--sanitizer" ]; then
  [ $# -ge 2 ] || usage
  sanitizer_game=$(realpath "$2")
  shift 2
fi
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
  if [ -z "$sanitizer_game" ]; then
    test_tree_target Game Game
    sanitizer_game=$TEST_TREE/Game
  fi
fi
seeds=${1:-2000}
frames=${2:-60}
first=1
last=$seeds
case "$seeds" in *-*) first=${seeds%%-*} last=${seeds#*-} ;; esac
case "$first$last$frames" in '' | *[!0-9]*) usage ;; esac
games=$((last - first + 1))
[ -x "$old_game" ] && [ -x "$new_game" ] || usage
[ -z "$sanitizer_game" ] || [ -x "$sanitizer_game" ] || usage

maker=${RANDOM_GAME:-$TEST_TREE/tests/fuzz/random_game}
[ -n "${RANDOM_GAME:-}" ] || test_tree_target random_game tests/fuzz/random_game

rm -rf "$work/games" "$work/found"
mkdir -p "$work/games" "$work/found"

# The sanitizers' own exit status, told apart from the program's.
SANITIZER_STATUS=86

# One game through one program in a copy of its folder: what it leaves, in
# folder $3.
play() {
  local game=$1 source=$2 folder=$3
  cp -r "$source" "$folder"
  local status=0
  (cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_TEST_CLOCK=virtual GAME_TEST_FRAMES="$frames" \
    GAME_TEST_DISMISS_ERRORS=1 GAME_TEST_DEBUG_TEXT=debug.txt \
    GAME_TEST_SCREENSHOT="10:screen10.png,$frames:screen$frames.png" \
    ASAN_OPTIONS="detect_leaks=1:exitcode=$SANITIZER_STATUS" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=$SANITIZER_STATUS" \
    timeout -k 5 120 "$game" Test_Of_Main Use_Debug_Window >/dev/null 2>stderr.txt) || status=$?
  echo "$status" >"$folder/exit-status"
  # What the program prints on standard error names its own paths.
  sed -i "s|$folder|FOLDER|g" "$folder/stderr.txt"
}

# The first frame of the program's own code in the stack trace that follows
# the first line matching $1 of the sanitizer report $2, as "FUNCTION FILE:LINE".
own_frame() {
  awk -v start="$1" '$0 ~ start { seen = 1; next }
    seen && /^ +#[0-9]+ 0x[0-9a-f]+ in .*\.(cpp|h):[0-9]/ && !/ \/usr\// { print; exit }' "$2" |
    sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in //; s| [^ ]*\.\./| |'
}

# The sanitizer run in folder $1 against the release run in $2: the first
# line of its sanitizer report and the first place of it in the program's
# own code (and where the memory was freed, for a use after free), or what
# its exit status tells; nothing when it is clean.
sanitizer_report() {
  local run=$1 release=$2 report='ERROR: [A-Za-z]+Sanitizer|runtime error:' first place freed status
  first=$(grep -a -m1 -E "$report" "$run/stderr.txt" |
    sed -E 's/^==[0-9]+==//; s/ on address 0x[0-9a-f]+//; s/ at pc 0x[0-9a-f]+.*//') || true
  if [ -n "$first" ]; then
    place=$(own_frame "$report" "$run/stderr.txt")
    freed=$(own_frame 'freed by thread' "$run/stderr.txt")
    echo "$first${place:+ (at $place${freed:+; freed in $freed})}"
    return
  fi
  status=$(cat "$run/exit-status")
  if [ "$status" -eq "$SANITIZER_STATUS" ]; then
    echo "exit status $status without a report"
  elif [ "$status" != "$(cat "$release/exit-status")" ]; then
    echo "exit status $status where the release program's was $(cat "$release/exit-status")"
  fi
}

# The files that differ between run folders $1 and $2 below $3, one a line:
# the file's path, or "only in RUN/PATH".
differing_files() {
  diff -rq "$3/$1" "$3/$2" | sed -e "s|$3/||g" -e "s/^Files $1\/\([^ ]*\) and .* differ$/\1/" \
    -e 's/^Only in \(.*\): \(.*\)$/only in \1\/\2/'
}

# One seed: made, run twice through the new program and once through the
# old and the sanitizer build; prints a line for each finding: "failed
# SEED", "still SEED: WHY", "sanitizer SEED: REPORT", "unsteady SEED", "tail
# SEED: FILES" or "differ SEED: FILES" (the sanitizer run's files beside the
# new run's as "differ SEED: sanitizer build: FILES").
compare_seed() {
  local seed=$1 base=$work/games/$1 found="" fault report="" differing run
  mkdir -p "$base"
  if ! "$maker" "$seed" "$base/game"; then
    echo "failed $seed"
    mv "$base" "$work/found/$seed"
    return
  fi
  local runs=(new again old)
  play "$new_game" "$base/game" "$base/new"
  play "$new_game" "$base/game" "$base/again"
  play "$old_game" "$base/game" "$base/old"
  if [ -n "$sanitizer_game" ]; then
    play "$sanitizer_game" "$base/game" "$base/sanitizer"
    runs+=(sanitizer)
  fi
  # Saves are compared by their bodies: their headers hold random bytes.
  "$maker" --save-bodies "${runs[@]/#/$base/}"
  if ! fault=$("$maker" --check "$seed" "$base/new"); then
    echo "still $seed: $fault"
    found=1
  fi
  if [ -n "$sanitizer_game" ]; then
    report=$(sanitizer_report "$base/sanitizer" "$base/new")
    if [ -n "$report" ]; then
      echo "sanitizer $seed: $report"
      found=1
    fi
  fi
  if [ -n "$(differing_files new again "$base")" ]; then
    echo "unsteady $seed"
    mv "$base" "$work/found/$seed"
    return
  fi
  rm -rf "$base/again"
  differing=$(differing_files old new "$base")
  if [ -n "$differing" ]; then
    if closing_tail_only "$base" <<<"$differing"; then
      echo "tail $seed: $(tr '\n' ' ' <<<"$differing")"
    else
      echo "differ $seed: $(tr '\n' ' ' <<<"$differing")"
    fi
    found=1
  fi
  # A clean sanitizer run leaves what the release run leaves.
  if [ -n "$sanitizer_game" ] && [ -z "$report" ]; then
    differing=$(differing_files new sanitizer "$base")
    if [ -n "$differing" ]; then
      echo "differ $seed: sanitizer build: $(tr '\n' ' ' <<<"$differing")"
      found=1
    fi
  fi
  if [ -n "$found" ]; then
    mv "$base" "$work/found/$seed"
  else
    rm -rf "$base"
  fi
}

# Whether the old run's files differ from the new run's (the differing files
# on standard input, one a line) only by what the old one went on writing in
# the update after the last frame.
closing_tail_only() {
  local base=$1 file
  while IFS= read -r file; do
    case "$file" in
      debug.txt | "only in old/debug.txt") debug_text_tail "$base/old/debug.txt" "$base/new/debug.txt" || return 1 ;;
      Game_ErrorLog.txt | "only in old/Game_ErrorLog.txt")
        error_log_tail "$base/old/Game_ErrorLog.txt" "$base/new/Game_ErrorLog.txt" || return 1
        ;;
      *) return 1 ;;
    esac
  done
}

# The bytes of old past the end of new, when old is the longer, holds new
# whole at its start, and new ends with a whole line (or holds nothing).
longer_part() {
  local old=$1 new=$2 size=0
  [ -f "$old" ] || return 1
  [ -f "$new" ] && size=$(stat -c %s "$new")
  [ "$(stat -c %s "$old")" -gt "$size" ] || return 1
  [ "$size" -eq 0 ] || { cmp -s -n "$size" "$old" "$new" && [ "$(tail -c 1 "$new" | od -An -c | tr -d ' ')" = '\n' ]; } ||
    return 1
  tail -c +$((size + 1)) "$old"
}

# The frame counter of each frame line on standard input.
frame_numbers() { tr -d '\r' | sed -n 's/^frame \([0-9]*\) .*/\1/p'; }

# The old debug text goes on by one update: the one after the new one's last
# frame line, whose frame line, if it got so far, is the only one it adds.
debug_text_tail() {
  local extra last
  [ -f "$2" ] && extra=$(longer_part "$1" "$2") || return 1
  # Before its first frame line the frame counter is 0.
  last=$(frame_numbers <"$2" | tail -1)
  last=${last:-0}
  [ -z "$(printf '%s\n' "$extra" | frame_numbers | grep -v -x "$((last + 1))")" ] || return 1
  [ "$(printf '%s\n' "$extra" | frame_numbers | wc -l)" -le 1 ]
}

# One report: its lines (the message, the place and the detail, each of one
# line or more) end with the log's separator line, the only one among them.
error_log_tail() {
  local extra separators
  extra=$(longer_part "$1" "$2") || return 1
  extra=$(tr -d '\r' <<<"$extra")
  separators=$(grep -c -x -e '--------------------' <<<"$extra")
  [ "$separators" -eq 1 ] && [ "$(tail -1 <<<"$extra")" = "--------------------" ]
}
export -f play own_frame sanitizer_report differing_files compare_seed closing_tail_only longer_part frame_numbers debug_text_tail error_log_tail
export work maker old_game new_game sanitizer_game frames SANITIZER_STATUS

runs=$([ -n "$sanitizer_game" ] && echo "both programs and the sanitizer build" || echo "both programs")
stage games "$games games of $frames frames through $runs, $jobs at a time" $((games * 5 / jobs + 5))
seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'compare_seed {}' >"$work/results.txt"
sort -n -k2 "$work/results.txt" -o "$work/results.txt"
cat "$work/results.txt"
count() { grep -c "^$1 " "$work/results.txt" || true; }
differ=$(count differ)
still=$(count still)
sanitizer=$(count sanitizer)
failed=$(count failed)
echo "$games games: $differ played differently, $(count tail) only while closing, $still still," \
  "$sanitizer with a sanitizer report, $(count unsteady) unsteady, $failed not made"
[ "$differ" -eq 0 ] && [ "$still" -eq 0 ] && [ "$sanitizer" -eq 0 ] && [ "$failed" -eq 0 ]
