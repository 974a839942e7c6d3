#!/usr/bin/env bash
# The real finder under Xvfb on a namespace LAN with three simulated cameras that announce
# themselves again every 300 ms, as they do where other finders probe. For every row, a click
# then Ctrl+C, a double-click, and a right click then "Copy address" must each reach that row's
# camera, while its row keeps being rewritten.
#
#   rows-e2e.sh FINDER CAMSIM NETNS_LAN
#
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 3 ] || {
  echo "usage: $0 FINDER CAMSIM NETNS_LAN" >&2
  exit 2
}
finder=$1
camsim=$2
netns_lan=$3

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qr$$" 192.0.2.10 192.0.2.11 192.0.2.12

desktop_up

camsim_up "$camsim" --announce-every 300 \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.255.0,192.0.2.1,8080 \
  --camera 00:11:22:33:44:77,192.0.2.12,255.255.255.0,192.0.2.1,81

finder_up "$finder"

# Rows stand in the order the cameras first answered, which is the simulator's order.
urls=(http://192.0.2.10 http://192.0.2.11:8080 http://192.0.2.12:81)

# The table stands at 16,19 dialog units with base units 8 by 18 pixels ("Arial Narrow" 12 pt or
# its stand-in); below its header of about 24 pixels, rows are 22 pixels high, so these points
# lie inside rows 0, 1 and 2.
list_x=$((16 * 8 / 4 + 40))
row_y() { echo $((19 * 18 / 8 + 35 + 22 * $1)); }

# A row's tooltip opens below the pointer after a rest on the row and could take the clicks
# meant for the rows beneath, so the pointer leaves the list before each action.
away() { in_finder_ns xdotool mousemove --window "$window" 0 0; }
at_row() { away; in_finder_ns xdotool mousemove --window "$window" "$list_x" "$(row_y "$1")"; }
# A hand's pace: at least one announcement rewrites every row between choosing and acting.
pause() { sleep 0.4; }
clear_clipboard() { printf 'cleared' | in_finder_ns xclip -i -selection clipboard; }
opened_count() { wc -l <"$work/opened.urls"; }

# Every row is there once a double-click on the last one opens its camera.
for ((tries = 0; tries < 40; tries++)); do
  at_row 2
  in_finder_ns xdotool click --repeat 2 --delay 80 1
  sleep 0.25
  grep -qxF "${urls[2]}" "$work/opened.urls" && break
done
grep -qxF "${urls[2]}" "$work/opened.urls" || fail "row 2 never opened ${urls[2]}"
grep -q '^announced: 3 of 3' "$work/camsim.log" || fail "the simulator announced nothing"

# Each row in turn, back and forth, each action once: a failure names what was reached.
for row in 0 1 2 1 0; do
  url=${urls[$row]}

  clear_clipboard
  at_row "$row"
  in_finder_ns xdotool click 1
  pause
  in_finder_ns xdotool key ctrl+c
  retry clipboard_is "${url#http://}" ||
    fail "click, Ctrl+C on row $row copied '$(clipboard)', not ${url#http://}"

  before=$(opened_count)
  at_row "$row"
  in_finder_ns xdotool click --repeat 2 --delay 80 1
  retry test "$(opened_count)" -gt "$before" || fail "double-click on row $row opened nothing"
  pause
  opened=$(tail -n +"$((before + 1))" "$work/opened.urls")
  [ "$opened" = "$url" ] || fail "double-click on row $row opened '$opened', not $url"

  clear_clipboard
  at_row "$row"
  in_finder_ns xdotool click 3
  retry menu_shown || fail "no menu on a right click on row $row"
  pause
  in_finder_ns xdotool key a
  retry clipboard_is "${url#http://}" ||
    fail "right click, Copy address on row $row copied '$(clipboard)', not ${url#http://}"
  away
done
echo "every action reached its row's camera; announcements: $(grep -c '^announced' "$work/camsim.log")"
