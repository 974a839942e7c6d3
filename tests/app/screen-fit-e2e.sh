#!/usr/bin/env bash
# The real finder under Xvfb, on a 1280 by 800 screen at scale factor 2, opens whole on the
# screen: with no settings, and with a window size kept from a larger monitor.
#
#   screen-fit-e2e.sh FINDER NETNS_LAN fresh|oversized [--screenshot FILE]
#
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 3 ] || [ $# -eq 5 ] || {
  echo "usage: $0 FINDER NETNS_LAN fresh|oversized [--screenshot FILE]" >&2
  exit 2
}
finder=$1
netns_lan=$2
case=$3
screenshot=${5:-}

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qs$$"
desktop_up

mkdir -p "$work/settings/ombrin" "$work/home"
case $case in
fresh) ;;
oversized) printf '[window]\nsize=@Size(2000 1400)\n' >"$work/settings/ombrin/ombrin-finder.conf" ;;
*) fail "unknown case $case" ;;
esac

# Not moved after it opens: where it opens is under test.
in_finder_ns env HOME="$work/home" XDG_CONFIG_HOME="$work/settings" QT_QPA_PLATFORM=xcb \
  QT_SCALE_FACTOR=2 "$finder" >"$work/finder.log" 2>&1 &
window=$(retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder' | head -n 1) ||
  fail "the finder window did not appear"
[ -n "$window" ] || fail "the finder window did not appear"

# The window manager-less desktop gives the window exactly the place and size the finder asks.
geometry=$(in_finder_ns xdotool getwindowgeometry --shell "$window")
eval "$geometry"
echo "window at $X,$Y, $WIDTH x $HEIGHT"
((X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 800)) ||
  fail "the window at $X,$Y of $WIDTH x $HEIGHT is not within the 1280 x 800 screen"
# No more than the screen, but no less than the template at that scale either.
((WIDTH >= 560 && HEIGHT >= 600)) || fail "the window of $WIDTH x $HEIGHT is smaller than its template"

[ -z "$screenshot" ] || in_finder_ns import -window root "$screenshot"
echo "PASS"
