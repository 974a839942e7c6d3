#!/usr/bin/env bash
# The real finder under Xvfb on a namespace LAN with three simulated cameras: a real double-click
# on a row opens that camera's URL through a stand-in browser that records it.
#
#   finder-e2e.sh FINDER CAMSIM NETNS_LAN [--screenshot FILE]
#
# Xvfb and the finder run in the finder-side namespace, the simulator in the camera-side one.
# With --screenshot, the window with its three rows is saved as FILE (PNG). Exit 77 (skipped)
# when not root.
set -euo pipefail

[ $# -eq 3 ] || [ $# -eq 5 ] || {
  echo "usage: $0 FINDER CAMSIM NETNS_LAN [--screenshot FILE]" >&2
  exit 2
}
finder=$1
camsim=$2
netns_lan=$3
screenshot=${5:-}

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qf$$" 192.0.2.10 192.0.2.11 192.0.2.12

desktop_up

camsim_up "$camsim" \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.255.0,192.0.2.1,8080 \
  --camera 00:11:22:33:44:77,192.0.2.12,255.255.255.0,192.0.2.1,0

finder_up "$finder"

# The table stands at 16,19 dialog units with base units 8 by 18 pixels ("Arial Narrow" 12 pt or
# its stand-in); its header is about 24 pixels high and its rows 22.
list_x=$((16 * 8 / 4 + 40))
row0_y=$((19 * 18 / 8 + 35))
row1_y=$((row0_y + 22))

# double_click X Y. A row's tooltip opens right of and below the pointer after a rest on the row,
# so it can cover the next row there and take its clicks; the pointer leaves the list first.
double_click() {
  in_finder_ns xdotool mousemove --window "$window" 0 0
  in_finder_ns xdotool mousemove --window "$window" "$1" "$2" click --repeat 2 --delay 80 1
}
opened() { grep -qxF "$1" "$work/opened.urls"; }

# Double-clicks at X Y until URL has been opened, for at most 10 s: the rows appear once the
# cameras have answered the finder's first probe.
open_row() {
  local x=$1 y=$2 url=$3 clicks waits
  for ((clicks = 0; clicks < 20; clicks++)); do
    double_click "$x" "$y"
    for ((waits = 0; waits < 10; waits++)); do
      opened "$url" && return 0
      sleep 0.05
    done
  done
  return 1
}

# Row 1 first: a row's tooltip opens below the pointer, over the rows beneath it.
open_row "$((list_x - 30))" "$row1_y" http://192.0.2.11:8080 ||
  fail "double-click on row 1 did not open http://192.0.2.11:8080 (opened: $(cat "$work/opened.urls"))"
open_row "$list_x" "$row0_y" http://192.0.2.10 ||
  fail "double-click on row 0 did not open http://192.0.2.10 (opened: $(cat "$work/opened.urls"))"
grep -q '^answered ' "$work/camsim.log" || fail "the simulator answered no probe"

if [ -n "$screenshot" ]; then
  in_finder_ns import -window "$window" "$screenshot"
  echo "saved $screenshot"
fi
echo "opened: $(tr '\n' ' ' <"$work/opened.urls")"
