#!/usr/bin/env bash
# Checks that each library folder includes only its own headers and those of the folders below
# it: discovery and http at the bottom, then widgets, settings and app (with its resources in res). Prints every upward or
# sideways include and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([discovery]=0 [http]=0 [widgets]=1 [settings]=2 [res]=3 [app]=4)
declare -A owner
for folder in "${!rank[@]}"; do
  while IFS= read -r header; do
    owner[$(basename "$header")]=$folder
  done < <(git ls-files "$folder" | grep -E '\.h$')
done

status=0
for folder in discovery http widgets settings app; do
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
