#!/usr/bin/env bash
# Discovery burst benchmark: ombrin-camsim answers one probe with N distinct cameras' replies
# as fast as it can from the camera side of a namespace LAN; in the finder namespace the
# finder's receive path (RxThread and the camera list) and a bare recvfrom loop with the same
# receive buffer each send one probe and count what they get. The simulator is started for
# each run and answers only the first probe it hears, so the finder's later probe rounds add
# no second burst and both modes count one.
#
#   bench-discovery.sh BUILD_DIR [ROUNDS [N...]]     (defaults: 3 rounds, N = 1000 10000)
#
# With CARDS=2 in the environment the finder has two cards (netns-two-cards.sh), each with a
# simulator of N/2 cameras on its segment, and the probe goes out on both. With WINDOWS_BENCH
# naming the Windows build's ombrin-bench-discovery.exe (and WINEPREFIX a prefix for it alone),
# that one runs under Wine instead, Wine's server started inside the finder's namespace.
# Needs root. Prints one line per run and a summary per N.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [ROUNDS [N...]]}
rounds=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)
cards=${CARDS:-1}
[ "$cards" = 1 ] || [ "$cards" = 2 ] || { echo "$0: CARDS is 1 or 2" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
camsim=$build/tools/camsim/ombrin-camsim
bench=("$build/bench/discovery/ombrin-bench-discovery")
[ -z "${WINDOWS_BENCH:-}" ] || bench=(wine "$WINDOWS_BENCH")
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root for network namespaces" >&2; exit 1; }

lan=qbench$$
if [ "$cards" = 1 ]; then
  lan_script=$here/../../tests/netns/netns-lan.sh
  segments=("$lan-cam")
else
  lan_script=$here/../../tests/netns/netns-two-cards.sh
  segments=("$lan-sega" "$lan-segb")
fi
work=$(mktemp -d)
cleanup() {
  [ -z "${WINDOWS_BENCH:-}" ] || wineserver -k 2>/dev/null || true
  "$lan_script" down "$lan"
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$lan_script" up "$lan" >/dev/null
if [ -n "${WINDOWS_BENCH:-}" ]; then
  wineserver -k 2>/dev/null || true
  ip netns exec "$lan-finder" "$here/../../tests/windows/start-wine.sh"
fi

# start_simulators N: one simulator per segment, N cameras in all, each answering one probe.
start_simulators() {
  local segment tries
  for segment in "${segments[@]}"; do
    timeout 20 ip netns exec "$segment" "$camsim" --count $(($1 / cards)) --exit-after 1 \
      >"$work/$segment.log" 2>&1 &
  done
  for segment in "${segments[@]}"; do
    for ((tries = 0; tries < 200; tries++)); do
      grep -q 'listening on' "$work/$segment.log" && break
      sleep 0.05
    done
  done
}

# Replies the simulators sent, once each has answered its probe and ended.
replies_sent() {
  wait
  cat "$work"/*.log |
    sed -nE 's/^answered .*: ([0-9]+) of [0-9]+ replies sent.*/\1/p' | awk '{ n += $1 } END { print n + 0 }'
}

echo "receive buffer asked: 8 MiB; net.core.rmem_max = $(cat /proc/sys/net/core/rmem_max)"
for n in "${counts[@]}"; do
  for ((round = 1; round <= rounds; round++)); do
    for mode in bare finder; do
      start_simulators "$n"
      line=$(ip netns exec "$lan-finder" "${bench[@]}" "$mode" 1000 </dev/null | tr -d '\r')
      sent=$(replies_sent)
      rm -f "$work"/*.log
      echo "N=$n cards=$cards round=$round $line sent=$sent" | tee -a "$work/results"
    done
  done

  for mode in bare finder; do
    grep "^N=$n .* $mode " "$work/results" | awk -v n="$n" -v mode="$mode" '
      { split($5, c, "="); split($6, t, "="); split($8, s, "=");
        counted += c[2]; ms += t[2]; sent += s[2]; runs++ }
      END { printf "summary N=%d %-6s stored %.0f of %.0f sent on average (%.1f%%), last after %.1f ms\n",
            n, mode, counted / runs, sent / runs, 100 * counted / sent, ms / runs }'
  done
done
