#!/usr/bin/env bash
# Discovery burst benchmark: ombrin-camsim answers one probe with N distinct cameras' replies
# as fast as it can from the camera namespace of a namespace LAN; in the finder namespace the
# finder's receive path (RxThread and the camera list) and a bare recvfrom loop with the same
# receive buffer each send one probe and count what they get.
#
#   bench-discovery.sh BUILD_DIR [ROUNDS [N...]]     (defaults: 3 rounds, N = 1000 10000)
#
# Needs root. Prints one line per run and a summary per N.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [ROUNDS [N...]]}
rounds=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)

here=$(cd "$(dirname "$0")" && pwd)
lan_script=$here/../../tests/netns/netns-lan.sh
camsim=$build/tools/camsim/ombrin-camsim
bench=$build/bench/discovery/ombrin-bench-discovery
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root for network namespaces" >&2; exit 1; }

lan=qbench$$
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

echo "receive buffer asked: 8 MiB; net.core.rmem_max = $(cat /proc/sys/net/core/rmem_max)"
for n in "${counts[@]}"; do
  ip netns exec "$lan-cam" "$camsim" --count "$n" >"$work/camsim.log" 2>&1 &
  camsim_pid=$!
  for ((tries = 0; tries < 200; tries++)); do
    grep -q 'listening on' "$work/camsim.log" && break
    sleep 0.05
  done

  for ((round = 1; round <= rounds; round++)); do
    for mode in bare finder; do
      answers_before=$(grep -c '^answered' "$work/camsim.log" || true)
      line=$(ip netns exec "$lan-finder" "$bench" "$mode" 1000)
      sent=$(grep '^answered' "$work/camsim.log" | sed -n "$((answers_before + 1))p" |
             sed -E 's/.*: ([0-9]+) of [0-9]+ replies sent.*/\1/')
      echo "N=$n round=$round $line sent=$sent" | tee -a "$work/results"
    done
  done
  kill "$camsim_pid"
  wait "$camsim_pid" 2>/dev/null || true
  camsim_pid=

  for mode in bare finder; do
    grep "^N=$n .* $mode " "$work/results" | awk -v n="$n" -v mode="$mode" '
      { split($4, c, "="); split($5, t, "="); split($7, s, "=");
        counted += c[2]; ms += t[2]; sent += s[2]; runs++ }
      END { printf "summary N=%d %-6s stored %.0f of %.0f sent on average (%.1f%%), last after %.1f ms\n",
            n, mode, counted / runs, sent / runs, 100 * counted / sent, ms / runs }'
  done
done
