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

# The builds keep the cores busy while most tests wait, so the sanitizer builds start at once,
# beside everything that comes before their tests, at lower priorities: the default build and
# the tests get a core whenever they need one, then the asan build, then the tsan build. A
# build's output is shown when it is waited for.
declare -A build_pid build_start
trap 'for pid in "${build_pid[@]}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT
build_beside() {
  build_start[$1]=$SECONDS
  # A process group of its own, so that the script, ending early, can stop the whole build. Not
  # a session of its own: the kernel shares the cores between sessions before it weighs nice.
  set -m
  nice -n "$2" cmake --build --preset "$1" -j "$jobs" >"build/$1.log" 2>&1 &
  set +m
  build_pid[$1]=$!
}
build_wait() {
  local status=0
  wait "${build_pid[$1]}" || status=$?
  cat "build/$1.log"
  echo "time: build $1, beside the rest: $((SECONDS - build_start[$1])) s" >&2
  return "$status"
}

build_beside asan 10
build_beside tsan 19
timed "build default" cmake --build --preset default -j "$jobs"
timed "tests default" ctest --preset default -j "$test_jobs"
timed "package check" bash tools/check-package.sh build/default
# The sanitizer builds rerun the tests that race threads against each other.
build_wait asan
timed "tests asan" ctest --preset asan -L threads -j "$test_jobs"
build_wait tsan
timed "tests tsan" ctest --preset tsan -L threads -j "$test_jobs"

timed "fuzzing, build included" bash tools/fuzz.sh
echo "time: total: $SECONDS s" >&2
