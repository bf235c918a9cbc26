#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the sanitizer tree the tests
# use (build-test/, set up by tools/test_tree.sh: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them. The arguments are checked first:
# a wrong call prints the usage and builds nothing.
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
# and writes the input to build-test/findings/TARGET/. The script fails when
# a run had a finding. A cost finding of the whole-frame targets (a frame of
# more than 2 s of processor time, or 1 GB resident: tests/fuzz/RunCost.h)
# counts only when the input replayed alone meets it again; else the input
# is moved to build-test/slow/TARGET/ and named, and the run is made once
# more. An input slower than 10 s is no finding (a loaded
# machine makes ordinary inputs that slow): the run goes on, and the input is
# moved to build-test/slow/TARGET/ and named. A run ended by the leak
# checker's own failure, not by an input, is run once more. A run stopped
# from outside (Ctrl+C, or TERM or HUP to the script or its group) with no
# input written is no finding: the script says after how many runs it
# stopped, and all and deep start no more targets and name them. Without a
# finding the script then ends with 128 + the signal that stopped it: 143
# after a TERM, 129 after a HUP, 130 after Ctrl+C, else the signal that
# ended a target (137 for one killed with KILL).
# Inputs that reached new code are kept in build-test/corpus/TARGET/ for the
# next run; the seeds are written by the build to build-test/tests/fuzz/seeds/.
# Before a target fuzzes, it runs each of its seeds once, alone: the script
# prints their run times, slowest first, after the target's line (after the
# table for deep), so that a seed slow enough to turn a run red on a slow
# machine is seen first. A seed that ends its run is left to the fuzzing
# that follows, which begins with the seeds and judges them as any input.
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
# libFuzzer writes an input slower than this as slow-unit-* and goes on.
SLOW_SECONDS=10

# ---- The arguments, before anything is built ---------------------------------
[ $# -ge 1 ] || usage
# The targets, read from the game_fuzz_target lines of
# tests/fuzz/CMakeLists.txt, the one list the build makes them from.
mapfile -t targets < <(sed -n 's/^[[:space:]]*game_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
# A loop, not a pipe into grep -q: under pipefail the writer's SIGPIPE, when
# grep stops at its match before the list is written, would fail the match.
require_target() {
  local target
  for target in "${targets[@]}"; do
    [ "$target" = "$1" ] && return 0
  done
  echo "no fuzz target '$1' (bash tools/fuzz.sh list names them)" >&2
  usage
}
is_number() { [[ $1 =~ ^[0-9]+$ ]]; }

mode=$1
runs=-1
case $mode in
  list)
    [ $# -eq 1 ] || usage
    printf '%s\n' "${targets[@]}"
    exit 0
    ;;
  deep)
    [ $# -ge 3 ] && is_number "$2" && is_number "$3" || usage
    runs=$2
    plateau=$3
    shift 3
    for target in "$@"; do require_target "$target"; done
    [ $# -eq 0 ] || targets=("$@")
    ;;
  all)
    [ $# -eq 2 ] && is_number "$2" || usage
    seconds=$2
    ;;
  *)
    [ $# -eq 2 ] || [ $# -eq 3 ] || usage
    is_number "$2" && is_number "${3:-0}" || usage
    require_target "$1"
    seconds=$2
    runs=${3:--1}
    ;;
esac

# ---- Building and running ----------------------------------------------------
configure_test_tree
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-${GAME_JOBS:-$(nproc)}}" --target fuzz
mkdir -p "$build/logs"
# Ctrl+C from here on is the targets' to answer: each stops with its
# statistics (status 72), and the script goes on to say so. A TERM or HUP to
# the script's group reaches the targets too; the script and each of its
# background parts note it and go on to say so as well. One to the script
# alone (what timeout and a plain kill send) reaches nothing it runs, so
# each part passes a TERM on to its background jobs still running (the
# target itself among them), which libFuzzer answers as Ctrl+C; a target
# that had the group's signal already answers the second alike. A job that
# has ended is not signalled: its number may be another process's by now.
trap '' INT
interrupted=0
caught=0
# The number of the last TERM (15) or HUP (1) that stopped the script.
stop_signal=0
# The status a run stopped from outside otherwise gives the script: 130
# for one a Ctrl+C stopped (libFuzzer answers it with 72), else 128 + the
# signal that ended its target.
stop_status=0
on_stop() {
  local job
  caught=1
  interrupted=1
  stop_signal=$1
  for job in $(jobs -pr); do kill -TERM "$job" 2>/dev/null || true; done
}
trap_stops() {
  trap 'on_stop 15' TERM
  trap 'on_stop 1' HUP
}
trap_stops

# What a cost finding of a target says (tests/fuzz/RunCost.h), and how many
# more runs an input that does not meet it alone is worth.
COST_MARK='cost finding: '
COST_RERUNS=3

# wait_for [PID]: the exit status of PID (of the next background job to end,
# without one); a wait cut short by a TERM or HUP waits on.
wait_for() {
  local status
  while :; do
    caught=0
    status=0
    if [ -n "${1:-}" ]; then wait "$1" || status=$?; else wait -n || status=$?; fi
    [ "$caught" -eq 1 ] || return "$status"
  done
}

# time_seeds TARGET LOG: runs the target once over each of its seeds (files
# named to libFuzzer, which it runs one by one and times) into LOG; its
# status is libFuzzer's. Nothing without seeds. What it writes of an input
# lies beside LOG, out of findings/.
time_seeds() {
  local seeds=$build/tests/fuzz/seeds/$1 status=0
  : >"$2"
  [ -d "$seeds" ] && [ -n "$(ls -A "$seeds")" ] || return 0
  "$build/tests/fuzz/fuzz_$1" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=512 -close_fd_mask=3 \
    -artifact_prefix="$2-" "$seeds"/* >"$2" 2>&1 &
  wait_for $! || status=$?
  return "$status"
}

# seeds_stopped LOG STATUS: the seeds' run of LOG (with STATUS) was stopped
# from outside, or the script was: no run follows it.
seeds_stopped() { [ "$interrupted" -ne 0 ] || { [ "$2" -ne 0 ] && stopped_from_outside "$1" "$2"; }; }

# seeded_run TARGET SECONDS LOG [RUNS]: the seeds timed (LOG.seeds), then
# the run (run_target), unless the seeds' run was stopped: LOG then holds
# that run, and the status is its.
seeded_run() {
  local status=0
  trap_stops
  time_seeds "$1" "$3.seeds" || status=$?
  if seeds_stopped "$3.seeds" "$status"; then
    cp "$3.seeds" "$3"
    return "$status"
  fi
  run_target "$@"
}

# seed_times TARGET LOG: one line of the run time of each seed the run of
# LOG ran, slowest first; a seed started and not ended comes first.
seed_times() {
  [ -s "$2" ] || return 0
  awk -v target="$1" '
    /^Running: / { path = substr($0, 10); if (!(path in ms)) { ms[path] = -1; order[++n] = path } }
    /^Executed .* in [0-9]+ ms$/ { path = substr($0, 10); sub(/ in [0-9]+ ms$/, "", path); ms[path] = $(NF - 1) }
    END {
      if (n == 0) exit
      for (i = 1; i <= n; ++i) {
        name = order[i]
        sub(/.*\//, "", name)
        if (ms[order[i]] < 0) { key[i] = -1; text[i] = name " did not end" } else { key[i] = ms[order[i]]; text[i] = name " " ms[order[i]] " ms"; total += ms[order[i]] }
      }
      # Slowest first, the one not ended before all: a selection, the seeds
      # being a few hundred at most.
      line = ""
      for (done = 0; done < n; ++done) {
        best = 0
        for (i = 1; i <= n; ++i) if (!(i in taken) && (best == 0 || key[i] < 0 || (key[best] >= 0 && key[i] > key[best]))) best = i
        taken[best] = 1
        line = line (done > 0 ? ", " : "") text[best]
      }
      printf "  seeds of fuzz_%s (%d, %d ms in all), slowest first: %s\n", target, n, total, line
    }' "$2"
}

# run_target TARGET SECONDS LOG [RUNS]: one run; its exit status is libFuzzer's.
# A run ended by the leak checker's own failure (its tracer crashed while it
# stopped the process, which busy machines show now and then: no input's
# fault) is run once more; its log is kept beside as LOG.leak-checker, and
# the input it wrote as LOG.leak-checker-input, out of findings/: it is no
# finding.
run_target() {
  local target=$1 seconds=$2 log=$3 runs=${4:--1} status=0 written
  trap_stops
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  fuzz_once "$@" || status=$?
  if [ "$status" -ne 0 ] && grep -q 'LeakSanitizer has encountered a fatal error' "$log"; then
    written=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    if [ -n "$written" ] && [ -f "$written" ]; then mv "$written" "$log.leak-checker-input"; fi
    mv "$log" "$log.leak-checker"
    status=0
    fuzz_once "$@" || status=$?
  fi
  # A few times at most: a run that ends so again and again ends there.
  local reruns=$COST_RERUNS
  while [ "$status" -ne 0 ] && grep -q "$COST_MARK" "$log"; do
    written=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    if [ -z "$written" ] || [ ! -f "$written" ] || cost_confirmed_alone "$target" "$written" "$log.alone"; then break; fi
    mkdir -p "$build/slow/$target"
    mv "$written" "$build/slow/$target/"
    echo "  an input over a cost bound in the run but not alone (no finding): $build/slow/$target/$(basename "$written")"
    status=0
    [ "$reruns" -gt 0 ] && [ "$interrupted" -eq 0 ] || break
    reruns=$((reruns - 1))
    mv "$log" "$log.cost-not-alone"
    fuzz_once "$@" || status=$?
  done
  return "$status"
}
# The target runs in the background, so that a TERM or HUP to the script is
# answered while it runs (a trap waits for the command in the foreground).
fuzz_once() {
  local target=$1 seconds=$2 log=$3 runs=${4:--1}
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -runs="$runs" -timeout=25 \
    -report_slow_units="$SLOW_SECONDS" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -close_fd_mask=3 \
    -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "$build/tests/fuzz/seeds/$target" >"$log" 2>&1 &
  local status=0
  wait_for $! || status=$?
  # A target that ended while a trap ran can leave bash without its status
  # (the wait after the trap answers 255 or 127): its own last line tells a
  # stop it answered as Ctrl+C; else the signal that stopped the script
  # stopped it too.
  if [ "$stop_signal" -ne 0 ] && { [ "$status" -eq 255 ] || [ "$status" -eq 127 ]; }; then
    if grep -q 'libFuzzer: run interrupted' "$log"; then status=72; else status=$((128 + stop_signal)); fi
  fi
  return "$status"
}

# cost_confirmed_alone TARGET INPUT LOG: whether INPUT replayed alone meets
# its cost finding again (LOG takes the replay); a replay stopped from
# outside confirms nothing away.
cost_confirmed_alone() {
  "$build/tests/fuzz/fuzz_$1" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=512 "$2" >"$3" 2>&1 &
  wait_for $! || true
  grep -q "$COST_MARK" "$3" || [ "$interrupted" -eq 1 ]
}

# executed LOG: the runs of LOG's run, from its final statistics or else its
# last status line (a killed target prints no statistics).
executed() {
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]\{1,\}\)[[:space:]].*/\1/p' "$1" | tail -1)
  echo "${runs:-?}"
}

# stopped_from_outside LOG STATUS: the run was stopped, not ended by an
# input: libFuzzer's answer to SIGINT or SIGTERM (72) or a signal's end
# (above 128), with no input written but a slow one.
stopped_from_outside() {
  local written
  written=$(sed -n 's/.*Test unit written to //p' "$1" | grep -v 'slow-unit-' || true)
  { [ "$2" -eq 72 ] || [ "$2" -gt 128 ]; } && [ -z "$written" ]
}

# finding LOG STATUS: what the run of LOG found, nothing when it found
# nothing: libFuzzer's status when not 0 and not a stop from outside.
finding() {
  if [ "$2" -ne 0 ] && ! stopped_from_outside "$1" "$2"; then echo "exit status $2"; fi
}

# stopped_status STATUS: what a run stopped from outside with STATUS makes
# the script's status: 130 for libFuzzer's answer to Ctrl+C, else STATUS.
stopped_status() { if [ "$1" -eq 72 ]; then echo 130; else echo "$1"; fi; }

# note_stop STATUS: a stop from outside gives the script's status: a Ctrl+C,
# which stops the whole run, else the first.
note_stop() { if [ "$stop_status" -eq 0 ] || [ "$1" -eq 130 ]; then stop_status=$1; fi; }

# finish FAILED: ends the script: with FAILED after a finding; else with 128
# + the TERM or HUP that stopped the script, or with the first run's stop
# from outside; else 0.
finish() {
  [ "$1" -eq 0 ] || exit "$1"
  [ "$stop_signal" -eq 0 ] || exit $((128 + stop_signal))
  exit "$stop_status"
}

# set_slow_aside TARGET LOG: moves the slow inputs the run of LOG wrote out
# of findings/ into slow/ and names them.
set_slow_aside() {
  local target=$1 input
  sed -n 's/.*Test unit written to \(.*slow-unit-.*\)$/\1/p' "$2" | while read -r input; do
    [ -f "$input" ] || continue
    mkdir -p "$build/slow/$target"
    mv "$input" "$build/slow/$target/"
    echo "  an input slower than $SLOW_SECONDS s (no finding): $build/slow/$target/$(basename "$input")"
  done
}

# summary TARGET LOG STATUS: one line per run; fails when the run had a
# finding.
summary() {
  local target=$1 log=$2 status=$3 runs found
  runs=$(executed "$log")
  found=$(finding "$log" "$status")
  set_slow_aside "$target" "$log" >&2
  if [ -z "$found" ] && [ "$status" -ne 0 ]; then
    echo "fuzz_$target: stopped from outside (exit status $status) after $runs runs, no finding"
    note_stop "$(stopped_status "$status")"
  elif [ -z "$found" ]; then
    echo "fuzz_$target: $runs runs, no finding"
  else
    echo "fuzz_$target: FINDING ($found) after $runs runs; input in $build/findings/$target/, log $log"
    grep -m 5 -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error:|Slowest unit|artifact_prefix|$COST_MARK)" "$log" | sed 's/^/  /' || true
  fi
  seed_times "$target" "$log.seeds"
  [ -z "$found" ]
}

# deep_target TARGET RUNS PLATEAU LOG: runs until RUNS executions or a
# coverage plateau (the fuzzer stopped with SIGINT, which it answers with its
# final statistics and status 72); prints one row of the table. Its status:
# 1 when the run had a finding, the script's status (stopped_status) when it
# was stopped from outside, else 0.
deep_target() {
  local target=$1 runs=$2 plateau=$3 log=$4 pid status=0 start now cov best=-1 grown reason=runs
  trap_stops
  start=$(date +%s)
  # The seeds run first, apart: the plateau counts from the run.
  time_seeds "$target" "$log.seeds" || status=$?
  if seeds_stopped "$log.seeds" "$status"; then
    cp "$log.seeds" "$log"
  else
    status=0
    grown=$(date +%s)
    run_target "$target" 0 "$log" "$runs" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      # A TERM or HUP ends the wait; the loop goes on to see the target stop.
      sleep 10 &
      wait $! || true
      cov=$(sed -n 's/^#[0-9]\{1,\}.*cov: \([0-9]\{1,\}\).*/\1/p' "$log" | tail -1)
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
    wait_for "$pid" || status=$?
  fi
  if [ "$reason" != plateau ] && [ "$status" -ne 0 ] && stopped_from_outside "$log" "$status"; then
    reason="stopped from outside"
  fi
  local runs rate rss corpus found shown=none
  runs=$(executed "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  found=$(finding "$log" "$status")
  set_slow_aside "$target" "$log" >&2
  [ -z "$found" ] || shown="FINDING ($found), input in $build/findings/$target/, log $log"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$target" "$runs" \
    "$(($(date +%s) - start))" "${rate:-?}" "${best}" "$corpus" "${rss:-?}" "$reason" "$shown"
  [ -z "$found" ] || return 1
  [ "$reason" != "stopped from outside" ] || return "$(stopped_status "$status")"
}

# say_not_run: the targets all or deep did not start, stopped from outside.
say_not_run() {
  [ ${#not_run[@]} -eq 0 ] || echo "stopped from outside before these targets started: ${not_run[*]}"
}

case $mode in
  deep)
    echo "| target | executions | seconds | executions/s | edges | corpus | peak MB | ended by | finding |"
    echo "|---|---|---|---|---|---|---|---|---|"
    failed=0
    running=0
    started=()
    not_run=()
    wait_any() {
      local status=0
      wait_for || status=$?
      running=$((running - 1))
      case $status in
        0) ;;
        # Stopped by Ctrl+C: no more targets start.
        130)
          interrupted=1
          note_stop 130
          ;;
        # Stopped by another signal: 128 + its number.
        129 | 13[1-9] | 1[4-8][0-9] | 19[01]) note_stop "$status" ;;
        *) failed=1 ;;
      esac
    }
    for target in "${targets[@]}"; do
      [ "$running" -lt "${GAME_JOBS:-$(nproc)}" ] || wait_any
      if [ "$interrupted" -ne 0 ]; then
        not_run+=("$target")
        continue
      fi
      deep_target "$target" "$runs" "$plateau" "$build/logs/$target.deep.log" &
      running=$((running + 1))
      started+=("$target")
    done
    while [ "$running" -gt 0 ]; do wait_any; done
    for target in "${started[@]}"; do seed_times "$target" "$build/logs/$target.deep.log.seeds"; done
    say_not_run
    finish "$failed"
    ;;
  all)
    # Every target, as many at once as there are cores (or GAME_JOBS).
    pids=()
    names=()
    failed=0
    not_run=()
    wait_one() {
      local status=0
      wait_for "${pids[0]}" || status=$?
      summary "${names[0]}" "$build/logs/${names[0]}.log" "$status" || failed=1
      if [ "$status" -eq 72 ] && stopped_from_outside "$build/logs/${names[0]}.log" "$status"; then interrupted=1; fi
      pids=("${pids[@]:1}")
      names=("${names[@]:1}")
    }
    for target in "${targets[@]}"; do
      [ ${#pids[@]} -lt "${GAME_JOBS:-$(nproc)}" ] || wait_one
      if [ "$interrupted" -ne 0 ]; then
        not_run+=("$target")
        continue
      fi
      seeded_run "$target" "$seconds" "$build/logs/$target.log" &
      pids+=($!)
      names+=("$target")
    done
    while [ ${#pids[@]} -gt 0 ]; do wait_one; done
    say_not_run
    finish "$failed"
    ;;
  *)
    log=$build/logs/$mode.log
    status=0
    seeded_run "$mode" "$seconds" "$log" "$runs" || status=$?
    summary "$mode" "$log" "$status" || exit $((status > 0 ? status : 1))
    finish 0
    ;;
esac
