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
for folder in "${!rank[@]}"; do
  while IFS= read -r header; do
    owner[$(basename "$header")]=$folder
  done < <(git ls-files "$folder" | grep -E '\.h$')
done

status=0
for folder in discovery http settings finder widgets win32 app; do
  while IFS= read -r file; do
    while IFS= read -r included; do
      target=${owner[$included]:-}
      [ -n "$target" ] || continue
      [ "$target" = "$folder" ] && continue
      if [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
        echo "$file includes $included from $target/, which is not below $folder/"
        status=1
      fi
    done < <(sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | xargs -r -n1 basename)
  done < <(git ls-files "$folder" | grep -E '\.(h|cpp)$')
done
[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
