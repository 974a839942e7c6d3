#!/usr/bin/env bash
# Checks that every C++ file is formatted with the repository's .clang-format; prints the files
# that are not and exits 1. `tools/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=clang-format-15
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$clang_format" -i "${files[@]}"
  exit 0
fi
"$clang_format" --dry-run --Werror "${files[@]}"
echo "format: every C++ file is formatted"
