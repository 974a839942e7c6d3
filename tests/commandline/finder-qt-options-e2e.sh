#!/usr/bin/env bash
# The finder started with Qt's own options on a namespace LAN: Qt takes them, the finder's
# command line lets them through, and the window's first probe reaches a simulated camera.
#
#   finder-qt-options-e2e.sh FINDER CAMSIM NETNS_LAN
#
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 FINDER CAMSIM NETNS_LAN" >&2; exit 2; }
finder=$1
camsim=$2
netns_lan=$3

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qo$$" 192.0.2.10

ip netns exec "$cam_ns" "$camsim" --camera 00:11:22:33:44:55,192.0.2.10 \
  >"$work/camsim.log" 2>&1 &
wait_for_line "$work/camsim.log" 'listening on'

# No display and no QT_QPA_PLATFORM: the window can open only when -platform reaches Qt. Ended
# at the test's end, the finder saves its settings as at a close: in the scratch folder.
ip netns exec "$finder_ns" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/settings" "$finder" -platform offscreen -style Fusion >"$work/finder.log" 2>&1 &
finder_pid=$!
wait_for_line "$work/camsim.log" '^answered 192\.0\.2\.1:'
kill -0 "$finder_pid" 2>/dev/null || fail "the finder ended after its first probe"
echo "the finder started with -platform offscreen -style Fusion and probed"
