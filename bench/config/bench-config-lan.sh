#!/usr/bin/env bash
# ombrin-config against slow simulated cameras on a namespace LAN: CAMERAS (default 100) cameras
# of ombrin-camsim that each answer every HTTP request DELAY_MS (default 200) ms after it came
# are each given a new address, first with --jobs 1, then with --jobs JOBS (default 8). Each run
# starts from a fresh simulator and includes the probe that finds the cameras and the probe that
# checks them. Prints both times, their ratio (goal: at least 6) and the second run against
# 1.3 x (the two probe windows + DELAY_MS x CAMERAS / JOBS).
#
#   bench-config-lan.sh BUILD_DIR [CAMERAS [DELAY_MS [JOBS]]]
#
# Needs root. Not a test: nothing in ctest runs it.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [CAMERAS [DELAY_MS [JOBS]]]}
cameras=${2:-100}
delay_ms=${3:-200}
jobs=${4:-8}
# Each probe of ombrin-config listens at most this long (its --timeout).
window_s=2
here=$(cd "$(dirname "$0")" && pwd)
lan_script=$here/../../tests/netns/netns-lan.sh
camsim=$build/tools/camsim/ombrin-camsim
config=$build/tools/config/ombrin-config
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root for network namespaces" >&2; exit 1; }
[ "$cameras" -ge 1 ] && [ "$cameras" -le 120 ] || { echo "$0: 1 to 120 cameras" >&2; exit 2; }

# Cameras start at 192.0.2.10 and on; each moves 120 up.
addresses=()
for ((i = 0; i < cameras; i++)); do
  addresses+=("192.0.2.$((10 + i))" "192.0.2.$((130 + i))")
done

lan=qcfg$$
work=$(mktemp -d)
camsim_pid=
stop_camsim() {
  if [ -n "$camsim_pid" ]; then
    kill "$camsim_pid" 2>/dev/null || true
    wait "$camsim_pid" 2>/dev/null || true
    camsim_pid=
  fi
}
cleanup() {
  stop_camsim
  "$lan_script" down "$lan"
  rm -rf "$work"
}
trap cleanup EXIT
"$lan_script" up "$lan" "${addresses[@]}" >/dev/null

echo "mac,ip" >"$work/site.csv"
for ((i = 0; i < cameras; i++)); do
  printf '02:00:00:00:%02x:%02x,192.0.2.%d\n' $((i / 256)) $((i % 256)) $((130 + i)) >>"$work/site.csv"
done

# Seconds one apply takes against a fresh simulator.
run() {
  local run_jobs=$1 start end
  stop_camsim
  : >"$work/camsim.log"
  ip netns exec "$lan-cam" "$camsim" --http --http-delay "$delay_ms" --count "$cameras" \
    --first-address 192.0.2.10 >"$work/camsim.log" 2>&1 &
  camsim_pid=$!
  for ((tries = 0; tries < 200; tries++)); do
    grep -q 'listening on' "$work/camsim.log" && break
    sleep 0.05
  done
  start=$(date +%s.%N)
  ip netns exec "$lan-finder" "$config" apply "$work/site.csv" --jobs "$run_jobs" \
    --timeout "$window_s" >"$work/report.out" || {
    echo "$0: the apply with --jobs $run_jobs failed:" >&2
    grep -v ' moved$' "$work/report.out" >&2
    exit 1
  }
  end=$(date +%s.%N)
  [ "$(grep -c ' moved$' "$work/report.out")" -eq "$cameras" ] || {
    echo "$0: not every camera moved with --jobs $run_jobs" >&2
    exit 1
  }
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

one=$(run 1)
many=$(run "$jobs")
calc() { awk "BEGIN { print $1 }"; }
budget=$(calc "1.3 * (2 * $window_s + $delay_ms / 1000 * $cameras / $jobs)")
printf '%d cameras answering after %d ms\n' "$cameras" "$delay_ms"
printf -- '--jobs 1:  %.2f s\n' "$one"
printf -- '--jobs %d:  %.2f s\n' "$jobs" "$many"
printf 'ratio:     %.1f (goal: at least 6)\n' "$(calc "$one / $many")"
printf 'budget:    %.2f s = 1.3 x (2 probe windows of %d s + %d ms x %d / %d); --jobs %d %s\n' \
  "$budget" "$window_s" "$delay_ms" "$cameras" "$jobs" "$jobs" \
  "$( [ "$(calc "$many <= $budget")" -eq 1 ] && echo within || echo OVER)"
