#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build and its
# Debian package, the sanitizer builds of the tests labelled threads, and a bounded fuzzing run.
# Prints the time each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/timed.sh

timed setup bash tools/setup.sh
timed "layer check" bash tools/check-layers.sh
timed "format check" bash tools/check-format.sh

jobs=$(nproc)
# The asan and tsan build presets build only the target thread_tests: the programs that the
# tests labelled threads run.
for preset in default asan tsan; do
  timed "configure $preset" cmake --preset "$preset" >/dev/null
  timed "build $preset" cmake --build --preset "$preset" -j "$jobs"
done

# Most tests spend their time waiting on sockets, timers and child processes, not computing, so
# they run four to a core.
test_jobs=$((jobs * 4))
timed "tests default" ctest --preset default -j "$test_jobs"
timed "package check" bash tools/check-package.sh build/default
# The sanitizer builds rerun the tests that race threads against each other.
timed "tests asan" ctest --preset asan -L threads -j "$test_jobs"
timed "tests tsan" ctest --preset tsan -L threads -j "$test_jobs"

timed "fuzzing, build included" bash tools/fuzz.sh
