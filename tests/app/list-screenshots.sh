#!/usr/bin/env bash
# Takes the pictures of the finder's list in docs/ on a namespace LAN under Xvfb: the list of a
# search that no camera answered, then the window enlarged with 200 simulated cameras, which
# answer in an order other than their addresses', after a click on the Address column's header.
#
#   list-screenshots.sh FINDER CAMSIM NETNS_LAN DIR
#
# Then the same list filtered. Saves DIR/empty-list.png, DIR/sorted-list.png and
# DIR/filtered-list.png. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 4 ] || {
  echo "usage: $0 FINDER CAMSIM NETNS_LAN DIR" >&2
  exit 2
}
finder=$1
camsim=$2
netns_lan=$3
screenshots=$4

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qs$$"

desktop_up
finder_up "$finder"

# The search is over 2 s after the start; no simulator runs yet.
sleep 3
in_finder_ns import -window "$window" "$screenshots/empty-list.png"

# 200 cameras with the addresses 192.0.2.10 to 192.0.2.209, answering in a scrambled order:
# 73 is prime to 200, so (50 + i * 73) mod 200 visits every number below 200 once.
cameras=()
for ((i = 0; i < 200; i++)); do
  cameras+=(--camera "$(printf '02:00:00:00:00:%02x' "$i"),192.0.2.$((10 + (50 + i * 73) % 200))")
done
camsim_up "$camsim" "${cameras[@]}"

# Without a window manager the keyboard goes to the window under the pointer.
in_finder_ns xdotool mousemove --window "$window" 20 20 key F5
retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder — 200 cameras$' >/dev/null ||
  fail "the finder did not list 200 cameras: $(in_finder_ns xdotool getwindowname "$window")"

# Enlarged, and sorted by a click on the Address column's header: the table stands at 16,19
# dialog units with base units 8 by 18 pixels, and its header is about 24 pixels high.
width=860
height=768
in_finder_ns xdotool windowsize "$window" "$width" "$height"
in_finder_ns xdotool mousemove --window "$window" "$((16 * 8 / 4 + 40))" "$((19 * 18 / 8 + 12))" click 1

# The pointer away from the rows and their tooltips.
in_finder_ns xdotool mousemove --window "$window" 0 "$((height - 1))"
sleep 0.5
in_finder_ns import -window "$window" "$screenshots/sorted-list.png"

# Sorted, the second row holds the second address; rows are 22 pixels high.
in_finder_ns xdotool mousemove --window "$window" "$((16 * 8 / 4 + 40))" "$((19 * 18 / 8 + 35 + 22))" \
  click 1 key ctrl+c
retry clipboard_is 192.0.2.11 || fail "the second row is '$(clipboard)', not 192.0.2.11"
# Filtered: Ctrl+F, then a part of an address that 192.0.2.20 and 192.0.2.200 to .209 hold.
in_finder_ns xdotool key ctrl+f type --delay 60 0.2.20
retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder — 11 of 200 cameras$' \
  >/dev/null || fail "the filter did not keep 11 rows: $(in_finder_ns xdotool getwindowname "$window")"
in_finder_ns xdotool mousemove --window "$window" 0 "$((height - 1))"
sleep 0.5
in_finder_ns import -window "$window" "$screenshots/filtered-list.png"
echo "saved $screenshots/empty-list.png, $screenshots/sorted-list.png and $screenshots/filtered-list.png"
