#!/usr/bin/env bash
# Takes the README's first picture on a namespace LAN under Xvfb: the finder as it opens, with
# three simulated cameras, one of them at an address outside the subnet of the card it answers
# on, so that its row carries the warning and its note.
#
#   finder-screenshots.sh FINDER CAMSIM NETNS_LAN DIR
#
# Saves DIR/finder.png. Exit 77 (skipped) when not root.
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
lan_up "qf$$"

desktop_up
camsim_up "$camsim" \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.255.0,192.0.2.1,8080 \
  --camera 00:11:22:33:44:77,203.0.113.50,255.255.255.0,203.0.113.1,80
finder_up "$finder"

retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder — 3 cameras$' >/dev/null ||
  fail "the finder did not list 3 cameras: $(in_finder_ns xdotool getwindowname "$window")"
# At its first size, and the pointer away from the rows and their tooltips.
in_finder_ns xdotool mousemove --window "$window" 0 0
sleep 0.5
in_finder_ns import -window "$window" "$screenshots/finder.png"
echo "saved $screenshots/finder.png"
