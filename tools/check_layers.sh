#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The
# layers, bottom first, are the README's layout table; a lower layer reaches
# up only through a hook it declares. tools/, tests/ and bench/ are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
grep -rnE --include='*.h' --include='*.cpp' --include='*.c' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    platform core catalogue data presentation map save interpreter app 2>/dev/null |
  awk '
    function rank(path) {
      if (path ~ /^platform\//) return 1
      if (path ~ /^core\/text\//) return 2
      if (path ~ /^catalogue\//) return 3
      if (path ~ /^core\/archive\//) return 4
      if (path ~ /^core\/input\//) return 6
      if (path ~ /^core\//) return 5
      if (path ~ /^data\//) return 7
      if (path ~ /^presentation\//) return 8
      if (path ~ /^map\//) return 9
      if (path ~ /^save\//) return 10
      if (path ~ /^interpreter\//) return 11
      if (path ~ /^app\//) return 12
      return 0
    }
    {
      split($0, part, ":")
      header = $0
      sub(/^[^"]*"/, "", header)
      sub(/".*$/, "", header)
      if (rank(header) > rank(part[1])) {
        printf "%s:%s: includes %s from a higher layer\n", part[1], part[2], header
        bad = 1
      }
    }
    END { exit bad }'
