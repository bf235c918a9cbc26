#!/usr/bin/env bash
# Fails when a library calls up the layers, or when the libraries it declares
# differ from the ones it uses. Every symbol a library's objects use must be
# defined by the library itself, by a library below it, or by none of them
# (the system and outside libraries); a library it uses is one that defines
# such a symbol, and it must declare exactly those (other declared links,
# such as outside packages, are not compared). The libraries and their
# order, bottom first, come from the build's GameLibraries.txt (one
# "name file declared-link..." a line), written by CMake in the order of the
# README's layout table. An upward call hidden behind a local declaration
# compiles, and with every library linked into the program it links too;
# this finds it.
# Usage: check_links.sh BUILD_DIR
set -euo pipefail
list="${1:?usage: check_links.sh BUILD_DIR}/GameLibraries.txt"
if [ ! -f "$list" ]; then
  echo "check_links: $list is missing (configure and build first)" >&2
  exit 2
fi
rank=0
while read -r name file links; do
  rank=$((rank + 1))
  if [ ! -f "$file" ]; then
    echo "check_links: $file of $name is missing (build first)" >&2
    exit 2
  fi
  # The declared links, then "archive[object]: symbol type ...", external
  # symbols only.
  for link in $links; do echo "$rank $name DECLARES $link -"; done
  nm -A -g -P -p "$file" | awk -v rank="$rank" -v name="$name" '{ print rank, name, $3, $2, $1 }'
done <"$list" | awk '
    { library[$2] = 1 }
    $3 == "DECLARES" { declared[$2, $4] = 1; next }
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
        if (!(symbol in lowest) || (f[1], symbol) in own) continue
        if (lowest[symbol] < f[1]) {
          if (!((f[2], home[symbol]) in used)) { used[f[2], home[symbol]] = symbol; usedBy[f[2], home[symbol]] = f[5] }
          continue
        }
        object = f[5]; sub(/^.*\[/, "", object); sub(/\]:$/, "", object)
        printf "%s: %s uses %s, defined in %s above it\n", f[2], object, symbol, home[symbol]
        bad = 1
      }
      for (pair in used) {
        split(pair, p, SUBSEP)
        if (pair in declared) continue
        object = usedBy[pair]; sub(/^.*\[/, "", object); sub(/\]:$/, "", object)
        printf "%s: %s uses %s of %s, which %s does not declare\n", p[1], object, used[pair], p[2], p[1]
        bad = 1
      }
      for (pair in declared) {
        split(pair, p, SUBSEP)
        if (!(p[2] in library) || pair in used) continue
        printf "%s: declares %s and uses none of it\n", p[1], p[2]
        bad = 1
      }
      exit bad
    }' | c++filt | sort
