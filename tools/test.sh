#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the optimised build and its
# Debian package, the sanitizer builds of the tests labelled threads, a bounded fuzzing run, and
# the Windows build with its installer and zip, and its tests under Wine.
# Prints the time each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/timed.sh

# Nothing of the run may land in the user's home: it runs with an empty home of its own, which
# must still be empty at the end.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home

timed setup bash tools/setup.sh
timed "layer check" bash tools/check-layers.sh
timed "format check" bash tools/check-format.sh

jobs=$(nproc)
# Most tests spend their time waiting on sockets, timers and child processes, not computing, so
# they run four to a core.
test_jobs=$((jobs * 4))

# The asan and tsan build presets build only the target thread_tests: the programs that the
# tests labelled threads run; the asan build also holds the fuzzers. Configuring is one core's
# work each, so the four run side by side.
configure_all() {
  local pids=() preset status=0
  for preset in default asan tsan windows; do
    cmake --preset "$preset" >/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  return "$status"
}
timed configure configure_all

# A build keeps the cores busy while the tests mostly wait, so each build after the first runs
# beside the tests before it, at the lowest priority, so that the tests get a core whenever they
# need one. The builds themselves run one after the other: all at once, at several priorities,
# took no less time in all. The output of what ran beside the tests is shown once it ends.
beside_pid=
trap '[ -z "$beside_pid" ] || kill -- "-$beside_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
# beside NAME COMMAND [ARG...]: starts the command in the background, its output in build/NAME.log.
# beside_wait waits for it, shows that output and says how long it took.
beside() {
  beside_name=$1 beside_start=$SECONDS
  shift
  # A process group of its own, so that the script, ending early, can stop all of it. Not a
  # session of its own: the kernel shares the cores between sessions before it weighs nice.
  set -m
  nice -n 19 "$@" >"build/$beside_name.log" 2>&1 &
  set +m
  beside_pid=$!
}
beside_wait() {
  local status=0
  wait "$beside_pid" || status=$?
  beside_pid=
  cat "build/$beside_name.log"
  echo "time: $beside_name, beside the tests: $((SECONDS - beside_start)) s" >&2
  return "$status"
}

timed "build default" cmake --build --preset default -j "$jobs"
beside build-windows-and-asan bash -c \
  'cmake --build --preset windows -j "$1" && cmake --build --preset asan -j "$1"' _ "$jobs"
timed "tests default" ctest --preset default -j "$test_jobs"
timed "package check" bash tools/check-package.sh build/default
beside_wait
# The sanitizer builds rerun the tests that race threads against each other.
beside build-tsan cmake --build --preset tsan -j "$jobs"
timed "tests asan" ctest --preset asan -L threads -j "$test_jobs"
beside_wait
# The Windows programs' tests, which mostly wait on Wine, run beside the last tests, at the same
# priority: a fresh Wine prefix is a burst of work that must not starve.
tests_tsan_and_windows() {
  local status=0 windows
  ctest --preset windows -j "$test_jobs" >build/tests-windows.log 2>&1 &
  windows=$!
  ctest --preset tsan -L threads -j "$test_jobs" || status=1
  wait "$windows" || status=1
  cat build/tests-windows.log
  return "$status"
}
timed "tests tsan and windows" tests_tsan_and_windows
# The fuzzers come last, on cores of their own for their whole time: beside the tests, even the
# lowest priority left them a hundredth of the executions.
timed fuzzing bash tools/fuzz.sh
left=$(find "$home" -mindepth 1 | head -n 20)
if [ -n "$left" ]; then
  echo "FAIL: the run wrote into its home folder:" >&2
  echo "$left" >&2
  exit 1
fi
echo "time: total: $SECONDS s" >&2
