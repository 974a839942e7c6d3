#!/usr/bin/env bash
# The finder window under floods from ombrin-camsim on a namespace LAN (the sender in the camera
# namespace, the window with its receive thread in the finder namespace, offscreen):
#
#   bench-finder-lan.sh BUILD_DIR burst [RUNS [CAMERAS [RX_NICE]]]
#       RUNS (default 5) runs of a Refresh answered by CAMERAS (default 10000) cameras; prints
#       each run and the median of the largest heartbeat gaps.
#   bench-finder-lan.sh BUILD_DIR sustained [CAMERAS [PROBES_PER_SECOND [SECONDS [RX_NICE]]]]
#       CAMERAS (default 1000) cameras answering PROBES_PER_SECOND (default 10) probes a second
#       for SECONDS (default 60) seconds.
#
# Needs root. Not a test: nothing in ctest runs it.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR burst|sustained [ARGS...]}
mode=${2:?usage: $0 BUILD_DIR burst|sustained [ARGS...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
lan_script=$here/../../tests/netns/netns-lan.sh
camsim=$build/tools/camsim/ombrin-camsim
bench=$build/bench/app/finder_lan_flood_bench
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root for network namespaces" >&2; exit 1; }

case $mode in
  burst)
    runs=${1:-5}
    cameras=${2:-10000}
    nice=${3:-0}
    ;;
  sustained)
    cameras=${1:-1000}
    rate=${2:-10}
    seconds=${3:-60}
    nice=${4:-0}
    ;;
  *) echo "$0: mode is burst or sustained" >&2; exit 2 ;;
esac

lan=qlan$$
work=$(mktemp -d)
camsim_pid=
cleanup() {
  if [ -n "$camsim_pid" ]; then
    kill "$camsim_pid" 2>/dev/null || true
    wait "$camsim_pid" 2>/dev/null || true
  fi
  "$lan_script" down "$lan"
  rm -rf "$work"
}
trap cleanup EXIT
"$lan_script" up "$lan" >/dev/null

ip netns exec "$lan-cam" "$camsim" --count "$cameras" >"$work/camsim.log" 2>&1 &
camsim_pid=$!
for ((tries = 0; tries < 200; tries++)); do
  grep -q 'listening on' "$work/camsim.log" && break
  sleep 0.05
done

export QT_QPA_PLATFORM=offscreen
if [ "$mode" = burst ]; then
  for ((run = 1; run <= runs; run++)); do
    ip netns exec "$lan-finder" "$bench" burst "$cameras" "$nice" | tee -a "$work/runs"
  done
  grep '^burst:' "$work/runs" | sed -E 's/.*largest heartbeat gap ([0-9.]+) ms.*/\1/' | sort -n |
    awk '{ gap[NR] = $1 } END { printf "median largest heartbeat gap of %d runs: %.2f ms\n", NR, gap[int((NR + 1) / 2)] }'
else
  ip netns exec "$lan-finder" "$bench" sustained "$cameras" "$rate" "$seconds" "$nice"
  echo "probes answered by the simulator: $(grep -c '^answered' "$work/camsim.log" || true)"
fi
