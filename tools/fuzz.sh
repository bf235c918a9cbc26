#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the sanitizer tree the tests
# use (build-test/, set up by tools/test_tree.sh: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them.
#
#   bash tools/fuzz.sh TARGET SECONDS [RUNS]   one target for that long
#                                             (or RUNS executions, if sooner)
#   bash tools/fuzz.sh all SECONDS      every target side by side, each that long
# SECONDS 0: no time limit.
#   bash tools/fuzz.sh deep RUNS PLATEAU [TARGET...]
#                                       every target (or those named), GAME_JOBS
#                                       at once, each until RUNS executions or
#                                       until its coverage has not grown for
#                                       PLATEAU seconds; prints a table
#   bash tools/fuzz.sh list             the targets (nothing is built)
#
# A finding (crash, sanitizer report, leak, input slower than 25 s, an
# allocation above 512 MB or 2 GB of memory in all) ends that target's run
# and writes the input to build-test/findings/TARGET/; the script then fails.
# Inputs that reached new code are kept in build-test/corpus/TARGET/ for the
# next run; the seeds are written by the build to build-test/tests/fuzz/seeds/.
# Replay a finding: build-test/tests/fuzz/fuzz_TARGET FILE
#
# FUZZ_BUILD_JOBS: jobs of the build (GAME_JOBS, or all cores, by default).
# GAME_JOBS: targets run at once by all and deep (all cores by default).
# -h, --help: this text.
set -euo pipefail
source "$(dirname "$0")/help.sh"
answer_help "$0" "$@"
cd "$(dirname "$0")/.."
source tools/test_tree.sh

usage() {
  echo "usage: bash tools/fuzz.sh TARGET SECONDS [RUNS], bash tools/fuzz.sh all SECONDS, bash tools/fuzz.sh deep RUNS PLATEAU [TARGET...], bash tools/fuzz.sh list" >&2
  exit 2
}

build=$TEST_TREE
build_fuzz_targets() {
  configure_test_tree
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-${GAME_JOBS:-$(nproc)}}" --target fuzz
}

# run_target TARGET SECONDS LOG [RUNS]: one run; its exit status is libFuzzer's.
run_target() {
  local target=$1 seconds=$2 log=$3 runs=${4:--1}
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -runs="$runs" -timeout=25 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -print_final_stats=1 -close_fd_mask=3 \
    -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "$build/tests/fuzz/seeds/$target" >"$log" 2>&1
}

# summary TARGET LOG STATUS: one line per run.
summary() {
  local target=$1 log=$2 status=$3 runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} runs, no finding"
  else
    echo "fuzz_$target: FINDING (exit status $status) after ${runs:-?} runs; input in $build/findings/$target/, log $log"
    grep -m 5 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error:|artifact_prefix)' "$log" | sed 's/^/  /' || true
  fi
}

[ $# -ge 1 ] || usage
# The targets, read from the game_fuzz_target lines of
# tests/fuzz/CMakeLists.txt, the one list the build makes them from.
mapfile -t targets < <(sed -n 's/^[[:space:]]*game_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
if [ "$1" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
build_fuzz_targets
# deep_target TARGET RUNS PLATEAU LOG: runs until RUNS executions or a
# coverage plateau (the fuzzer stopped with SIGINT, which it answers with its
# final statistics and status 72); prints one row of the table.
deep_target() {
  local target=$1 runs=$2 plateau=$3 log=$4 pid status=0 start now cov best=-1 grown reason=runs
  start=$(date +%s)
  grown=$start
  run_target "$target" 0 "$log" "$runs" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 10
    cov=$(grep -oE '^#[0-9]+.*cov: [0-9]+' "$log" 2>/dev/null | tail -1 | sed 's/.*cov: //')
    now=$(date +%s)
    if [ -n "$cov" ] && [ "$cov" -gt "$best" ]; then
      best=$cov
      grown=$now
    elif [ $((now - grown)) -ge "$plateau" ]; then
      reason=plateau
      pkill -INT -P "$pid" 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || status=$?
  [ "$reason" = plateau ] && [ "$status" -eq 72 ] && status=0
  local executed rate rss corpus finding=none
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  [ "$status" -eq 0 ] || finding="FINDING (status $status), input in $build/findings/$target/, log $log"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$target" "${executed:-?}" \
    "$(( $(date +%s) - start ))" "${rate:-?}" "${best}" "$corpus" "${rss:-?}" "$reason" "$finding"
  return "$status"
}

if [ "$1" = deep ]; then
  [ $# -ge 3 ] && [[ $2 =~ ^[0-9]+$ ]] && [[ $3 =~ ^[0-9]+$ ]] || usage
  deep_runs=$2
  plateau=$3
  shift 3
  [ $# -gt 0 ] && targets=("$@")
  mkdir -p "$build/logs"
  echo "| target | executions | seconds | executions/s | edges | corpus | peak MB | ended by | finding |"
  echo "|---|---|---|---|---|---|---|---|---|"
  failed=0
  running=0
  for target in "${targets[@]}"; do
    if [ "$running" -ge "${GAME_JOBS:-$(nproc)}" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
    deep_target "$target" "$deep_runs" "$plateau" "$build/logs/$target.deep.log" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  exit "$failed"
fi

[ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage
seconds=$2
runs=-1
if [ $# -eq 3 ] && [ "$1" != all ] && [[ $3 =~ ^[0-9]+$ ]]; then
  runs=$3
elif [ $# -ne 2 ]; then
  usage
fi
mkdir -p "$build/logs"

if [ "$1" != all ]; then
  printf '%s\n' "${targets[@]}" | grep -qx -- "$1" || { echo "no fuzz target '$1'; see: bash tools/fuzz.sh list" >&2; exit 2; }
  log=$build/logs/$1.log
  status=0
  run_target "$1" "$seconds" "$log" "$runs" || status=$?
  summary "$1" "$log" "$status"
  exit "$status"
fi

# Every target, as many at once as there are cores (or GAME_JOBS).
pids=()
names=()
failed=0
wait_one() {
  local status=0
  wait "${pids[0]}" || status=$?
  summary "${names[0]}" "$build/logs/${names[0]}.log" "$status"
  [ "$status" -eq 0 ] || failed=1
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}
for target in "${targets[@]}"; do
  [ ${#pids[@]} -lt "${GAME_JOBS:-$(nproc)}" ] || wait_one
  run_target "$target" "$seconds" "$build/logs/$target.log" &
  pids+=($!)
  names+=("$target")
done
while [ ${#pids[@]} -gt 0 ]; do wait_one; done
exit "$failed"
