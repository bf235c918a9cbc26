#!/usr/bin/env bash
# Fails when a library calls up the layers: every symbol a library's objects
# use must be defined by the library itself, by a library below it, or by
# none of them (the system and outside libraries). The libraries and their
# order, bottom first, come from the build's GameLibraries.txt (one
# "name file" a line), written by CMake in the order of the README's layout
# table. An upward call hidden behind a local declaration compiles, and with
# every library linked into the program it links too; this finds it.
# Usage: check_links.sh BUILD_DIR
set -euo pipefail
list="${1:?usage: check_links.sh BUILD_DIR}/GameLibraries.txt"
if [ ! -f "$list" ]; then
  echo "check_links: $list is missing (configure and build first)" >&2
  exit 2
fi
rank=0
while read -r name file; do
  rank=$((rank + 1))
  if [ ! -f "$file" ]; then
    echo "check_links: $file of $name is missing (build first)" >&2
    exit 2
  fi
  # "archive[object]: symbol type ...", external symbols only.
  nm -A -g -P -p "$file" | awk -v rank="$rank" -v name="$name" '{ print rank, name, $3, $2, $1 }'
done <"$list" | awk '
    $3 == "U" { use[++uses] = $0; next }
    $3 == "w" || $3 == "v" { next }
    {
      if (!(($1 SUBSEP $4) in own)) own[$1, $4] = 1
      if (!($4 in lowest) || $1 < lowest[$4]) { lowest[$4] = $1; home[$4] = $2 }
    }
    END {
      for (i = 1; i <= uses; ++i) {
        split(use[i], f, " ")
        symbol = f[4]
        if (!(symbol in lowest) || (f[1], symbol) in own || lowest[symbol] < f[1]) continue
        object = f[5]; sub(/^.*\[/, "", object); sub(/\]:$/, "", object)
        printf "%s: %s uses %s, defined in %s above it\n", f[2], object, symbol, home[symbol]
        bad = 1
      }
      exit bad
    }' | c++filt
