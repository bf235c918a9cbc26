#!/usr/bin/env bash
# Tries the layer check and the link check on a small tree of their own: the
# clean tree passes, and each way of reaching up (an include in every
# spelling, a call) fails naming its place, as does a library whose declared
# links differ from the ones it uses.
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0

fail() {
  echo "test_layer_checks: $1" >&2
  failures=$((failures + 1))
}

# ---- Includes ---------------------------------------------------------------
mkdir -p "$tree/src/platform" "$tree/src/map" "$tree/src/interpreter" "$tree/src/app"
touch "$tree/src/platform/Low.h" "$tree/src/map/Local.h" "$tree/src/interpreter/Runner.h" "$tree/src/app/Shell.h"
printf '%s\n' '#include "platform/Low.h"' '#include "Local.h"' '#include "./Local.h"' '#include <map>' \
  '#include <vector>' >"$tree/src/map/Clean.cpp"
printf '%s\n' '#include FT_FREETYPE_H' >"$tree/src/platform/Font.cpp"
if ! output="$(bash "$tools/check_layers.sh" "$tree/src" 2>&1)"; then fail "the clean tree was refused: $output"; fi

planted=(
  '#include "interpreter/Runner.h"'
  '  #  include   "app/Shell.h"'
  '#include <interpreter/Runner.h>'
  '#include <app/Shell.h>'
  '#include "../interpreter/Runner.h"'
  '#include "./../app/Shell.h"'
  '#include "map/../app/Shell.h"'
  '#include "Shell.h"'
  '#include SHELL_HEADER'
  '#include "map/Rows.inc"'
)
# An included file of another extension hides its own includes from the check.
printf '%s\n' '#include "app/Shell.h"' >"$tree/src/map/Rows.inc"
for i in "${!planted[@]}"; do printf '%s\n' "${planted[$i]}" >"$tree/src/map/Planted$i.cpp"; done
if output="$(bash "$tools/check_layers.sh" "$tree/src" 2>&1)"; then fail "no planted include was refused"; fi
for i in "${!planted[@]}"; do
  if [[ "$output" != *"map/Planted$i.cpp:1: "* ]]; then fail "not refused: ${planted[$i]}"; fi
done

# ---- Calls ------------------------------------------------------------------
compiler="${CXX:-c++}"
build_library() {  # NAME SOURCE
  printf '%s\n' "$2" >"$tree/$1.cpp"
  "$compiler" -c "$tree/$1.cpp" -o "$tree/$1.o"
  rm -f "$tree/lib$1.a"
  ar rcs "$tree/lib$1.a" "$tree/$1.o"
}
declare_links() {  # LINKS OF HIGH
  printf 'low %s\nhigh %s %s\n' "$tree/liblow.a" "$tree/libhigh.a" "$1" >"$tree/GameLibraries.txt"
}

build_library low 'extern "C" int puts(const char*);
int LowValue() { return puts("low"); }'
build_library high 'int LowValue();
int HighValue() { return LowValue() + 1; }'
declare_links 'low Outside::package'
if ! output="$(bash "$tools/check_links.sh" "$tree" 2>&1)"; then fail "downward calls were refused: $output"; fi

declare_links 'Outside::package'
if output="$(bash "$tools/check_links.sh" "$tree" 2>&1)"; then
  fail "a used library that is not declared was not refused"
elif [[ "$output" != "high: high.o uses LowValue() of low, which high does not declare" ]]; then
  fail "a used library that is not declared was refused without naming it: $output"
fi

build_library high 'int HighValue() { return 1; }'
declare_links 'low'
if output="$(bash "$tools/check_links.sh" "$tree" 2>&1)"; then
  fail "a declared library that is not used was not refused"
elif [[ "$output" != "high: declares low and uses none of it" ]]; then
  fail "a declared library that is not used was refused without naming it: $output"
fi

declare_links ''

build_library low 'int HighValue();
int LowValue() { return HighValue() - 1; }'
if output="$(bash "$tools/check_links.sh" "$tree" 2>&1)"; then
  fail "an upward call was not refused"
elif [[ "$output" != "low: low.o uses HighValue(), defined in high above it" ]]; then
  fail "an upward call was refused without naming it: $output"
fi

exit $((failures > 0))
