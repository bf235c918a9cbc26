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
