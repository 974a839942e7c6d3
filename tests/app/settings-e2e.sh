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

source "$(dirname "$netns_lan")/e2e-lan.sh"
# 192.0.2.10 is the camera that Submit moves to 192.0.2.20; .11 to .13 serve the Advanced
# Configuration commands.
lan_up "qs$$" 192.0.2.10 192.0.2.20 192.0.2.11 192.0.2.12 192.0.2.13

ip netns exec "$finder_ns" env QT_QPA_PLATFORM=offscreen QUARN_CAMERA_NS="$cam_ns" \
  QUARN_CAMSIM="$camsim" "$test_binary"
