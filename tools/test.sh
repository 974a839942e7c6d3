#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build and its
# Debian package, the sanitizer builds for the threaded code, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
bash tools/check-layers.sh
bash tools/check-format.sh

jobs=$(nproc)
for preset in default asan tsan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset default -j "$jobs"
bash tools/check-package.sh build/default
# The sanitizer builds rerun the tests that race threads against each other.
ctest --preset asan -L threads -j "$jobs"
ctest --preset tsan -L threads -j "$jobs"

bash tools/fuzz.sh
