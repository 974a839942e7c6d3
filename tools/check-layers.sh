#!/usr/bin/env bash
# Checks that each library folder includes only its own headers and those of the folders below
# it. The core, which has no user interface: discovery and http at the bottom, then settings and
# finder. Above it the two front-ends, each on its own: widgets and app (with its resources in
# res) for Qt, win32 for Windows. Prints every upward or sideways include and exits 1 when there
# is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([discovery]=0 [http]=0 [settings]=1 [finder]=2 [widgets]=3 [win32]=3 [res]=4 [app]=5)
declare -A owner
while IFS= read -r header; do
  owner[${header##*/}]=${header%%/*}
done < <(git ls-files -- "${!rank[@]}" | grep -E '\.h$')

# Each quoted include of every file, as "file:line", read in one pass: a process per file or per
# include made this check take seconds.
status=0
while IFS= read -r line; do
  file=${line%%:*}
  folder=${file%%/*}
  included=${line#*:}
  included=${included#*\"}
  included=${included%%\"*}
  included=${included##*/}
  target=${owner[$included]:-}
  [ -n "$target" ] || continue
  [ "$target" = "$folder" ] && continue
  if [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
    echo "$file includes $included from $target/, which is not below $folder/"
    status=1
  fi
done < <(git ls-files -- discovery http settings finder widgets win32 app | grep -E '\.(h|cpp)$' |
  xargs grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"')
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
