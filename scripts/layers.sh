#!/usr/bin/env bash
# Lists every #include that crosses from one folder of the shell's sources to another, as
# "FROM -> TO (COUNT)", and with --check fails on any edge that runs upwards or reaches into another
# folder's detail/. The order of folders below is the layering that docs/architecture.md draws: a folder
# may include only folders before it. Script-binding files (*_lua.cpp, *_lua.h) form the binding layer
# of their folder: they may also include lua/ and the bindings of earlier folders.
#   bash scripts/layers.sh            the edges
#   bash scripts/layers.sh --check    the edges, then exit 1 naming each edge that breaks the order
set -euo pipefail
cd "$(dirname "$0")/.."

LAYERS=(crypto engine/core engine/bundle engine/web engine/tween engine/media engine/ui engine/skeleton engine/imgui engine/render
        lua bridge services platform sdk assets assets/update assets/i18n net widgets avatar binding boot diagnostics tools app)

check=0
[ "${1:-}" = "--check" ] && check=1

# The folder a path belongs to: the longest entry of LAYERS that is a prefix of it.
layers_list=$(printf '%s\n' "${LAYERS[@]}")
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' '*.inc' ':!tests' ':!bench' ':!fuzz'
  else
    find . -path ./build -prune -o -path ./tests -prune -o -path ./bench -prune -o -path ./fuzz -prune -o \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -printf '%P\0'
  fi
}
sources |
  xargs -0 grep -H -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' |
  sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/ /; s/"$//' |
  awk -v check="$check" -v layers="$layers_list" '
    BEGIN {
      n = split(layers, L, "\n")
      for (i = 1; i <= n; i++) rank[L[i]] = i
    }
    function folder(path,   best, i) {
      best = ""
      for (i = 1; i <= n; i++)
        if (index(path, L[i] "/") == 1 && length(L[i]) > length(best)) best = L[i]
      return best
    }
    {
      file = $1; inc = $2
      from = folder(file); to = folder(inc)
      if (to == "" || from == "" || from == to) next
      binding = (file ~ /_lua\.(cpp|h)$/)
      edge = from (binding ? " (bindings)" : "") " -> " to
      count[edge]++
      bad = ""
      if (inc ~ /(^|\/)detail\//) bad = "reaches into " to "/detail"
      else if (rank[to] > rank[from] && !(binding && (to == "lua" || inc ~ /_lua\.h$/)))
        bad = "includes a higher folder"
      if (bad != "") problems[file " includes " inc ": " bad] = 1
    }
    END {
      for (e in count) printf "%s (%d)\n", e, count[e] | "sort"
      close("sort")
      if (check) {
        nbad = 0
        for (p in problems) { if (nbad == 0) print "\nEdges that break the layering:"; print "  " p; nbad++ }
        exit nbad > 0 ? 1 : 0
      }
    }'
