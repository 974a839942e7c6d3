#!/usr/bin/env bash
# The settings side end to end on a namespace LAN: TEST (the Qt test binary with the real finder
# window) runs in the finder-side namespace and starts CAMSIM in the camera-side one.
#
#   settings-e2e.sh TEST CAMSIM NETNS_LAN
#
# Exit 77 (skipped) when not root. The namespaces, and whatever still runs in them, are removed
# on every path.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 TEST CAMSIM NETNS_LAN" >&2; exit 2; }
test_binary=$1
camsim=$2
netns_lan=$3

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: creating network namespaces needs root"
  exit 77
fi

lan=qs$$
cleanup() {
  local ns pid
  for ns in "$lan-finder" "$lan-cam"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      kill "$pid" 2>/dev/null || true
    done
  done
  "$netns_lan" down "$lan"
}
trap cleanup EXIT
# 192.0.2.10 is the camera that Submit moves to 192.0.2.20; .11 to .13 serve the Advanced
# Configuration commands.
"$netns_lan" up "$lan" 192.0.2.10 192.0.2.20 192.0.2.11 192.0.2.12 192.0.2.13 >/dev/null

ip netns exec "$lan-finder" env QT_QPA_PLATFORM=offscreen QUARN_CAMERA_NS="$lan-cam" \
  QUARN_CAMSIM="$camsim" "$test_binary"
