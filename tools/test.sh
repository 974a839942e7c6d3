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
# Most tests spend their time waiting on sockets, timers and child processes, not computing, so
# they run four to a core.
test_jobs=$((jobs * 4))

# The asan and tsan build presets build only the target thread_tests: the programs that the
# tests labelled threads run.
for preset in default asan tsan; do
  timed "configure $preset" cmake --preset "$preset" >/dev/null
done

# A build keeps the cores busy while the tests mostly wait, so each sanitizer build runs beside
# the tests before it, at the lowest priority, so that the tests get a core whenever they need
# one. The builds themselves run one after the other: all three at once, at three priorities,
# took no less time in all. A build's output is shown once it ends.
build_pid=
trap '[ -z "$build_pid" ] || kill -- "-$build_pid" 2>/dev/null || true' EXIT
build_beside() {
  build_start=$SECONDS
  # A process group of its own, so that the script, ending early, can stop the whole build. Not
  # a session of its own: the kernel shares the cores between sessions before it weighs nice.
  set -m
  nice -n 19 cmake --build --preset "$1" -j "$jobs" >"build/$1.log" 2>&1 &
  set +m
  build_pid=$!
}
build_wait() {
  local status=0
  wait "$build_pid" || status=$?
  build_pid=
  cat "build/$1.log"
  echo "time: build $1, beside the tests: $((SECONDS - build_start)) s" >&2
  return "$status"
}

timed "build default" cmake --build --preset default -j "$jobs"
build_beside asan
timed "tests default" ctest --preset default -j "$test_jobs"
timed "package check" bash tools/check-package.sh build/default
build_wait asan
# The sanitizer builds rerun the tests that race threads against each other.
build_beside tsan
timed "tests asan" ctest --preset asan -L threads -j "$test_jobs"
build_wait tsan
timed "tests tsan" ctest --preset tsan -L threads -j "$test_jobs"

timed "fuzzing, build included" bash tools/fuzz.sh
echo "time: total: $SECONDS s" >&2
