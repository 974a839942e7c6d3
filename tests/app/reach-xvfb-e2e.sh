#!/usr/bin/env bash
# "Reach from this computer…" in the real finder under Xvfb, by input events, on the namespace
# LAN of netns-reach-lan.sh: the camera at 198.51.100.168/24 answers from outside the computer's
# 192.0.2.1/24. A right click on its row, the menu item by its mnemonic and Enter on the
# question; the row's web page then opens and the stand-in browser gets it from the simulator;
# Network settings, typed with the keyboard, moves the camera into 192.0.2.0/24, its row follows,
# and the computer's addresses, routes and neighbour entries are again what they were. Escape
# then closes the finder. With SIGTERM or SIGHUP as ENDING, the finder gets that signal, as at a
# logout, once the camera is reached, and ends leaving the computer as it was.
#
#   reach-xvfb-e2e.sh FINDER CAMSIM REACH NETNS_REACH_LAN [ENDING]
#
# REACH is the ombrin-reach of FINDER's build tree, where the finder finds it and runs it
# directly, as root inside the computer's namespace, with its records in the test's scratch
# folder. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 4 ] || [ $# -eq 5 ] || {
  echo "usage: $0 FINDER CAMSIM REACH NETNS_REACH_LAN [SIGTERM|SIGHUP]" >&2
  exit 2
}
finder=$1
camsim=$2
reach=$3
lan=$4
ending=${5:-Escape}

source "$(dirname "$lan")/reach-e2e-lan.sh"
[ "$reach" -ef "$(dirname "$finder")/../tools/reach/ombrin-reach" ] ||
  { echo "$0: the finder would not run $reach" >&2; exit 2; }

reach_lan_up "fx$$"
# The finder, its desktop and its helper run in the computer's namespace.
finder_ns=$pc
export OMBRIN_REACH_RECORDS=$records
state neighbours >"$work/before.state"

desktop_up
# A browser gets the page it is asked to open.
cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
echo "\$1" >>"$work/opened.urls"
curl --silent --show-error --noproxy '*' --max-time 3 --output "$work/page.html" "\$1" \
  2>>"$work/browser.log"
STANDIN

camsim_up "$camsim" --http --command-log "$work/commands.jsonl" \
  --camera "02:00:00:00:01:68,$camera,255.255.255.0,198.51.100.1,80"
finder_up "$finder"
finder_pid=$!

# The table stands at 16,19 dialog units with base units 8 by 18 pixels ("Arial Narrow" 12 pt or
# its stand-in); below its header of about 24 pixels the first row is 22 pixels high.
list_x=$((16 * 8 / 4 + 40))
row0_y=$((19 * 18 / 8 + 35))

# Without a window manager the keyboard goes to the window under the pointer.
point_at() { in_finder_ns xdotool mousemove --window "$1" 20 20; }
find_window() { in_finder_ns xdotool search --onlyvisible --name "$1" | head -n 1; }
# A row's tooltip opens below the pointer after a rest on the row and could take the clicks, so
# the pointer leaves the list before each one.
at_row() {
  in_finder_ns xdotool mousemove --window "$window" 0 0
  in_finder_ns xdotool mousemove --window "$window" "$list_x" "$row0_y"
}
# Right-clicks the row and presses KEY in its menu until a window named PATTERN comes up, which
# it prints: the row appears once the camera has answered.
from_menu() {
  local key=$1 pattern=$2 tries shown=
  for ((tries = 0; tries < 20 && ${#shown} == 0; tries++)); do
    at_row
    in_finder_ns xdotool click 3
    retry menu_shown || fail "no menu on a right click"
    in_finder_ns xdotool key "$key"
    shown=$(retry find_window "$pattern") || shown=
  done
  [ -n "$shown" ] && echo "$shown"
}
# Double-clicks the row until it has opened URL.
open_row() {
  local url=$1 clicks waits
  for ((clicks = 0; clicks < 20; clicks++)); do
    at_row
    in_finder_ns xdotool click --repeat 2 --delay 80 1
    for ((waits = 0; waits < 10; waits++)); do
      grep -qxF "$url" "$work/opened.urls" && return 0
      sleep 0.05
    done
  done
  return 1
}
temporary_address() { ip -n "$pc" -4 -o address show | grep -q " 198\.51\.100\.[0-9]*/32 "; }
unchanged() { state neighbours | cmp -s "$work/before.state" -; }

# The question says what is added; OK is its default button.
question=$(from_menu r '^Reach from this computer$') || fail "Reach did not ask from the menu"
point_at "$question"
in_finder_ns xdotool key Return
question_closed() { [ -z "$(find_window '^Reach from this computer$')" ]; }
retry question_closed || fail "the question stayed open"
retry temporary_address || fail "no temporary address on the computer"
finder_ended() { [[ $(ps -o stat= -p "$finder_pid" || true) =~ ^(Z.*)?$ ]]; }

if [ "$ending" != Escape ]; then
  # $finder_pid is the shell that started it; the signal goes to the finder itself.
  program=$(realpath "$finder")
  for pid in $(ip netns pids "$finder_ns"); do
    [ "$(readlink "/proc/$pid/exe")" = "$program" ] && finder_itself=$pid
  done
  [ -n "${finder_itself:-}" ] || fail "the finder's process was not found"
  kill -s "$ending" "$finder_itself"
  retry finder_ended || fail "$ending did not end the finder"
  wait "$finder_pid" || fail "the finder ended with exit code $? on $ending"
  expect_unchanged neighbours
  echo "PASS: $ending"
  exit 0
fi

open_row "http://$camera" ||
  fail "the row did not open http://$camera (opened: $(cat "$work/opened.urls"))"
retry test -s "$work/page.html" || fail "the browser got no page from $camera"
retry grep -q '"mac":"02:00:00:00:01:68","path":"/",' "$work/commands.jsonl" ||
  fail "the simulator answered no GET for the page"

settings=$(from_menu n ' - Network settings$') ||
  fail "Network settings did not open from the menu"
name=$(in_finder_ns xdotool getwindowname "$settings")
[ "$name" = "$camera - Network settings" ] || fail "the window is titled '$name'"

# From the name, Tab past the DHCP box to the address's first part, which Tab selects; a dot
# moves on to the next part, selected, and Tab to the next address. Enter submits.
point_at "$settings"
in_finder_ns xdotool key --delay 20 Tab Tab
in_finder_ns xdotool type --delay 20 '192.0.2.20'
in_finder_ns xdotool key Tab
in_finder_ns xdotool type --delay 20 '255.255.255.0'
in_finder_ns xdotool key Tab
in_finder_ns xdotool type --delay 20 '192.0.2.1'
in_finder_ns xdotool key Return

# Every message after Submit carries the application's name and takes Enter, until the window
# has closed.
boxes_shown() { in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder$'; }
find_box() {
  local id
  id=$(boxes_shown | grep -vx "$window" | head -n 1)
  [ -n "$id" ] && echo "$id"
}
settings_open() { [ -n "$(find_window ' - Network settings$')" ]; }
box_closed() { ! boxes_shown | grep -qx "$box"; }
for ((boxes = 0; boxes < 5 && ${#settings} > 0; boxes++)); do
  box=$(retry find_box) || fail "no message after Submit"
  point_at "$box"
  in_finder_ns xdotool key Return
  retry box_closed || fail "the message stayed open"
  settings_open || settings=
done
[ -z "$settings" ] || fail "the window stayed open"
grep -q '"IP","192.0.2.20"' "$work/commands.jsonl" || fail "no IP=192.0.2.20 was sent"
grep -q '"Gateway","192.0.2.1"' "$work/commands.jsonl" || fail "no Gateway=192.0.2.1 was sent"

# The row follows the camera to its new address, and what reached it is gone. The menu's Copy
# address reads the row without sending anything: the page there would leave a neighbour entry
# of its own.
copies_new_address() {
  local tries
  for ((tries = 0; tries < 20; tries++)); do
    printf 'cleared' | in_finder_ns xclip -i -selection clipboard
    at_row
    in_finder_ns xdotool click 3
    retry menu_shown || fail "no menu on a right click"
    in_finder_ns xdotool key a
    retry clipboard_changed && clipboard_is 192.0.2.20 && return 0
    sleep 0.25
  done
  return 1
}
clipboard_changed() { ! clipboard_is cleared; }
copies_new_address || fail "the row did not follow to 192.0.2.20: it copies '$(clipboard)'"
# The removal follows the row; expect_unchanged says what differs if it never came.
retry unchanged || true
expect_unchanged neighbours

point_at "$window"
in_finder_ns xdotool key Escape
retry finder_ended || fail "Escape did not close the finder"
wait "$finder_pid" || fail "the finder ended with exit code $?"
expect_unchanged neighbours
echo "sent: $(grep '/Cmd.cgi' "$work/commands.jsonl")"
