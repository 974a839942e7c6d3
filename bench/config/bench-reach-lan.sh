#!/usr/bin/env bash
# ombrin-config apply --reach on the namespace LAN of netns-reach-lan.sh, where CAMERAS (default
# 20) simulated cameras answer at one address, 198.51.100.168/24, outside the computer's subnet
# (192.0.2.1/24).
#   - Each run gives every camera its own address from one file, against fresh simulators, and
#     prints the seconds per camera, both probes included (goal: at most 2).
#   - Then the runner reaches the first camera, and curl asks for its page: prints the seconds
#     from the start of the reach to the page's first byte (goal: at most 1.5).
# Each is done RUNS times (default 3); the medians close the output.
#
#   bench-reach-lan.sh BUILD_DIR [CAMERAS [RUNS]]
#
# Needs root. Every change happens inside the benchmark's namespaces. Not a test: nothing in
# ctest runs it.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [CAMERAS [RUNS]]}
cameras=${2:-20}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
lan_script=$here/../../tests/netns/netns-reach-lan.sh
camsim=$build/tools/camsim/ombrin-camsim
config=$build/tools/config/ombrin-config
runner=$build/tests/reach/reach-runner
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root for network namespaces" >&2; exit 1; }
[ "$cameras" -ge 1 ] && [ "$cameras" -le 20 ] || { echo "$0: 1 to 20 cameras" >&2; exit 2; }
[ "$runs" -ge 1 ] && [ "$runs" -le 20 ] || { echo "$0: 1 to 20 runs" >&2; exit 2; }

lan=qrch$$
pc=$lan-pc
camera=198.51.100.168
work=$(mktemp -d)
records=$work/records
cleanup() {
  "$lan_script" down "$lan"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$lan_script" up "$lan" "$cameras" >/dev/null

camera_mac() { printf '02:00:00:00:%02x:68' "$1"; }
camera_ns() { if [ "$1" -eq 1 ]; then echo "$lan-cam"; else echo "$lan-cam$1"; fi; }
now() { date +%s.%N; }

echo "mac,ip,gateway" >"$work/site.csv"
for ((n = 1; n <= cameras; n++)); do
  printf '%s,192.0.2.%d,192.0.2.254\n' "$(camera_mac "$n")" $((100 + n)) >>"$work/site.csv"
done

# Starts one simulator per camera, each at the factory address, and waits until all listen.
start_cameras() {
  local n tries
  for ((n = 1; n <= cameras; n++)); do
    ip netns exec "$(camera_ns "$n")" "$camsim" --http \
      --camera "$(camera_mac "$n"),$camera,255.255.255.0,198.51.100.1,0" \
      >"$work/camsim$n.log" 2>&1 &
  done
  for ((n = 1; n <= cameras; n++)); do
    for ((tries = 0; tries < 100; tries++)); do
      grep -q 'listening on' "$work/camsim$n.log" && break
      sleep 0.1
    done
  done
}

stop_cameras() {
  local n pid
  for ((n = 1; n <= cameras; n++)); do
    for pid in $(ip netns pids "$(camera_ns "$n")"); do
      kill "$pid" 2>/dev/null || true
    done
  done
  wait 2>/dev/null || true
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/per-camera"
for ((run = 1; run <= runs; run++)); do
  start_cameras
  start=$(now)
  status=0
  ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" "$config" apply "$work/site.csv" \
    --timeout 1 --reach >"$work/report.out" 2>"$work/report.err" || status=$?
  end=$(now)
  moved=$(grep -c ' moved' "$work/report.out" || true)
  [ "$status" -eq 0 ] && [ "$moved" -eq "$cameras" ] || {
    cat "$work/report.out" "$work/report.err"
    echo "$0: run $run moved $moved of $cameras cameras" >&2
    exit 1
  }
  awk -v s="$start" -v e="$end" -v c="$cameras" 'BEGIN {printf "%.3f\n", (e - s) / c}' \
    | tee -a "$work/per-camera" | sed "s/^/run $run: seconds per camera, probes included: /"
  stop_cameras
done

start_cameras
port=$(sed -nE "s/^http $(camera_mac 1) $camera:([0-9]+)\$/\\1/p" "$work/camsim1.log")
: >"$work/first-byte"
for ((run = 1; run <= runs; run++)); do
  start=$(now)
  ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" \
    "$runner" add lan0 $camera 255.255.255.0 "$(camera_mac 1)" >/dev/null
  asked=$(now)
  first=$(ip netns exec "$pc" curl --silent --max-time 3 --noproxy '*' --output /dev/null \
    --write-out '%{time_starttransfer}' "http://$camera:$port/")
  ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" "$runner" remove lan0 $camera >/dev/null
  awk -v s="$start" -v a="$asked" -v f="$first" 'BEGIN {printf "%.3f\n", a - s + f}' \
    | tee -a "$work/first-byte" | sed "s/^/run $run: seconds from the reach to the page's first byte: /"
done

echo "median seconds per camera, probes included: $(median <"$work/per-camera") (goal: at most 2)"
echo "median seconds from the reach to the first byte: $(median <"$work/first-byte") (goal: at most 1.5)"
