#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own, or
# includes one in a way that could hide where it comes from. The layers,
# bottom first, are the README's layout table; a lower layer reaches up only
# through a hook it declares. Every include is resolved to a file as the
# compiler finds it (the including file's folder, then the project root) and
# ranked by that file's folder. A project header is included in quotes and
# never by climbing ("../"), and only .h files are included (the includes of
# other files are not read); angle brackets are for outside headers, and only
# platform/ includes through a macro (FreeType names its headers so).
# tools/, tests/ and bench/ are not checked; production includes none of them.
# Usage: check_layers.sh [ROOT] (the project by default).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
checked=(platform core catalogue data download presentation map save interpreter app)
present=()
for folder in "${checked[@]}" tools tests bench; do
  if [ -d "$folder" ]; then present+=("$folder"); fi
done
{
  find "${present[@]}" -type f | sed 's/^/F:/'
  grep -rnE --include='*.h' --include='*.cpp' --include='*.c' '^[[:space:]]*#[[:space:]]*include' \
    "${checked[@]}" 2>/dev/null | sed 's/^/I:/' || true
} | awk '
    function rank(path) {
      if (path ~ /^platform\//) return 1
      if (path ~ /^core\/text\//) return 2
      if (path ~ /^catalogue\//) return 3
      if (path ~ /^core\/archive\//) return 4
      if (path ~ /^core\/input\//) return 6
      if (path ~ /^core\//) return 5
      if (path ~ /^data\//) return 7
      if (path ~ /^download\//) return 8
      if (path ~ /^presentation\//) return 9
      if (path ~ /^map\//) return 10
      if (path ~ /^save\//) return 11
      if (path ~ /^interpreter\//) return 12
      if (path ~ /^app\//) return 13
      return 14
    }
    function refuse(why) {
      printf "%s:%s: %s\n", file, line, why
      bad = 1
    }
    # The path without "." components; "" when it has a ".." component.
    function plain(path,    n, i, part, out) {
      n = split(path, part, "/")
      out = ""
      for (i = 1; i <= n; ++i) {
        if (part[i] == "..") return ""
        if (part[i] == "." || part[i] == "") continue
        out = out == "" ? part[i] : out "/" part[i]
      }
      return out
    }
    /^F:/ { known[substr($0, 3)] = 1; next }
    {
      text = substr($0, 3)
      file = text; sub(/:.*/, "", file)
      text = substr(text, length(file) + 2)
      line = text; sub(/:.*/, "", line)
      text = substr(text, length(line) + 2)
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
      opener = substr(text, 1, 1)
      if (opener == "<") {
        header = substr(text, 2); sub(/>.*/, "", header)
        top = header; sub(/\/.*/, "", top)
        if (header in known || header ~ /\// && top ~ /^(platform|core|catalogue|data|download|presentation|map|save|interpreter|app|tools|tests|bench)$/)
          refuse("includes <" header "> in angle brackets: project headers are included in quotes from the project root")
        next
      }
      if (opener != "\"") {
        if (file !~ /^platform\//) refuse("includes through a macro, which only platform/ may do")
        next
      }
      header = substr(text, 2); sub(/".*/, "", header)
      path = plain(header)
      if (path == "") { refuse("includes \"" header "\" by climbing with ../: name it from the project root"); next }
      folder = file; sub(/\/[^\/]*$/, "", folder)
      if ((folder "/" path) in known) path = folder "/" path
      else if (!(path in known)) { refuse("includes \"" header "\", which is no file of the project"); next }
      if (path !~ /\.h$/) { refuse("includes " path ", which is no .h file: its own includes would go unchecked"); next }
      if (rank(path) > rank(file)) refuse("includes " path " from a higher layer")
    }
    END { exit bad }'
