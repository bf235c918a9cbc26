# Sourced by tools/test.sh and tools/play.sh: the one line that announces each
# stage of a long command.

# stage NAME WHAT [SECONDS]: what the stage does and, given SECONDS, about how
# long it takes here.
stage() {
  local took=""
  if [ $# -ge 3 ]; then
    if [ "$3" -lt 60 ]; then took=" (under a minute here)"; else took=" (about $((($3 + 30) / 60)) min here)"; fi
  fi
  echo "== $1: $2$took"
}

# stage_build TREE JOBS STEP_SECONDS TARGET...: the build stage's line: the
# compile and link steps the targets still need in TREE, and about how long
# they take on JOBS jobs at STEP_SECONDS processor seconds each (an empty
# compiler cache), or that the tree is up to date.
stage_build() {
  local tree=$1 jobs=$2 step_seconds=$3 pending
  shift 3
  # A dry run lists the steps to do, each behind the status prefix given here.
  # CMake's manifest rule (its glob check runs at every build) would end a
  # dry run before any step, so the run reads the manifest without it, from a
  # pipe: no copy is written that another run could overwrite or an interrupt
  # could leave behind.
  pending=$(NINJA_STATUS="step: " ninja -C "$tree" -f <(sed '/^build build\.ninja:/,/^$/d' "$tree/build.ninja") \
    -n "$@" | grep -c '^step: ' || true)
  if [ "$pending" -eq 0 ]; then
    stage build "$tree is up to date, nothing to compile"
  else
    stage build "$pending compile and link steps on $jobs jobs, for an empty compiler cache" \
      $((pending * step_seconds / jobs))
  fi
}
