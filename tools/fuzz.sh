#!/usr/bin/env bash
# Builds the libFuzzer targets, which the AddressSanitizer build holds, and runs each for a
# bounded time, starting from the seed corpora in tests/fuzz/corpus. Prints the executions each
# reached; fails on any crash, sanitizer report, leak or input that runs too long.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds_each=60
build=build/asan
# name of the fuzz target : its seed corpus
fuzzers=(
  fuzz_ddns_reply:ddns-reply
  fuzz_discovery_reply:discovery-reply
)

source tools/timed.sh

# The test command has configured and built it already; then this only checks that it is current.
[ -f "$build/CMakeCache.txt" ] || timed "configure asan" cmake --preset asan >/dev/null
timed "build fuzzers" cmake --build --preset asan -j "$(nproc)" --target fuzzers

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# The targets fuzz side by side, each on a core of its own on a machine with a core for each.
pids=()
for entry in "${fuzzers[@]}"; do
  target=${entry%%:*}
  seeds=tests/fuzz/corpus/${entry#*:}
  # New inputs go to a scratch corpus listed first, so the seeds in the tree stay as they are.
  mkdir "$work/$target"
  "$build/tests/fuzz/$target" -max_total_time="$seconds_each" -timeout=5 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$work/$target" "$seeds" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!fuzzers[@]}"; do
  target=${fuzzers[i]%%:*}
  log="$work/$target.log"
  if ! wait "${pids[i]}"; then
    tail -n 60 "$log"
    echo "FAILED: $target; the input that failed is in $artifacts" >&2
    status=1
    continue
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: $executions executions in ${seconds_each} s, no crash"
done
exit "$status"
