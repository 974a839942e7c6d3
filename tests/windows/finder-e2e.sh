#!/usr/bin/env bash
# ombrin-finder.exe under Wine and Xvfb on a namespace LAN where the Linux ombrin-camsim answers
# for a site of 1000 cameras, whose replies come in bursts: the finder lists every camera, read
# back through its Export list driven by keyboard and checked against the Linux ombrin-discover
# --csv in the same namespace; a real double-click on a row opens that camera's URL through
# Wine's browser launcher, which the test's prefix points at a stand-in that records it; then the
# keyboard copies its addresses, opens it again, and F5 probes anew and lists the site again.
# Clicks on the Address column's header sort the rows up and down; a right click on a row opens
# that camera's menu. A column widened by dragging its header's edge, the window's new place and
# size, and the sort are kept for the next run; a place kept off every screen comes back onto one.
# Where the controls inside the window stand is read by WINDOW_PROBE.
#
#   finder-e2e.sh CAMSIM LINUX_DISCOVER WINDOWS_FINDER WINDOW_PROBE
#
# WINEPREFIX names a prefix of this test's own: its Wine server must start inside the finder's
# namespace and after Xvfb, or the finder sees the cards of another namespace, or no display.
# Exit 77 (skipped) when not root, or when the Linux programs are not built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-lan.sh"
take_arguments CAMSIM LINUX_DISCOVER WINDOWS_FINDER WINDOW_PROBE -- "$@"
skip_unless_built "$camsim" "$linux_discover"
wine_lan_up "qw$$-finder"

camsim_up "$camsim" \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80,0 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.0.0,192.0.2.254,8080,554 \
  --camera 0a:bb:cc:dd:ee:ff,192.0.2.12,255.255.255.128,192.0.2.129,0,9 \
  --count 997 --first-address 198.51.100.1

# Xvfb first, then the prefix's Wine server, both in the finder's namespace.
desktop_up
wine_up
# Wine opens web addresses with winebrowser, which runs the first of these browsers it can.
in_finder_ns wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ \
  /d "$work/bin/xdg-open" /f </dev/null >/dev/null 2>&1 || fail "the browser could not be set"
# The prefix stays between runs: the finder starts as on a new computer.
in_finder_ns wine reg delete 'HKCU\Software\ombrin\ombrin-finder' /f </dev/null >/dev/null 2>&1 || true

# finder_up: starts the finder (its Wine process in finder_pid) and sets window to its window.
finder_up() {
  in_finder_ns wine "$windows_finder" </dev/null >>"$work/finder.log" 2>&1 &
  finder_pid=$!
  window=$(retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder' | head -n 1) ||
    fail "the finder window did not appear"
  [ -n "$window" ] || fail "the finder window did not appear"
}
finder_up
title() { in_finder_ns xdotool getwindowname "$window"; }
# The title counts the rows; the rows themselves are read from the exported file below.
retry sh -c "[ \"\$(DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $window)\" = 'Ombrin finder — 1000 cameras' ]" ||
  fail "the finder did not list 1000 cameras (title: $(title))"

keys() { in_finder_ns xdotool key --delay 100 "$@"; }
focus() { in_finder_ns xdotool windowactivate --sync "$window" 2>/dev/null || in_finder_ns xdotool windowfocus --sync "$window"; }

# Export list, from the List button's menu, into a file of the scratch folder.
focus
keys alt+l
sleep 0.5
keys e
dialog=$(retry in_finder_ns xdotool search --onlyvisible --name '^Export list$' | head -n 1) ||
  fail "the Export list dialog did not open"
[ -n "$dialog" ] || fail "the Export list dialog did not open"
windows_path="Z:$(printf '%s' "$work/finder.csv" | tr / '\\')"
# Typed into the focused window: keys sent to a window lose their Shift under Wine.
in_finder_ns xdotool windowactivate --sync "$dialog" 2>/dev/null || true
in_finder_ns xdotool key ctrl+a
in_finder_ns xdotool type --delay 20 "$windows_path"
in_finder_ns xdotool key Return
retry test -s "$work/finder.csv" || fail "Export list wrote no file"
saved=$(retry in_finder_ns xdotool search --onlyvisible --name '^ombrin-finder$' | head -n 1) ||
  fail "no message said where the list went"
[ -n "$saved" ] || fail "no message said where the list went"
in_finder_ns xdotool key Return

ip netns exec "$finder_ns" "$linux_discover" --timeout 1 --csv \
  >"$work/linux.csv" 2>"$work/linux.err" || fail "the Linux run failed"
# The same header, then the same cameras, in whichever order they answered.
sorted() { head -n 1 "$1" | tr -d '\r'; tail -n +2 "$1" | tr -d '\r' | sort; }
[ "$(wc -l <"$work/linux.csv")" -eq 1001 ] || fail "the Linux run did not find the 1000 cameras"
diff -u <(sorted "$work/linux.csv") <(sorted "$work/finder.csv") ||
  fail "the finder's list differs from ombrin-discover's"

# A double-click on the row of the camera at 192.0.2.11:8080, kept alone by the filter. The row
# is found by double-clicking down the list's column until the address opens: where it stands
# depends on the fonts Wine has.
focus
keys ctrl+f
in_finder_ns xdotool type --delay 20 "192.0.2.11"
retry sh -c "[ \"\$(DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $window)\" = 'Ombrin finder — 1 of 1000 cameras' ]" ||
  fail "the filter did not keep one camera (title: $(title))"
eval "$(in_finder_ns xdotool getwindowgeometry --shell "$window")"
# Wine's launcher hands the browser the address with a closing slash.
opened=""
for ((y = 8; y < HEIGHT / 2; y += 4)); do
  in_finder_ns xdotool mousemove --window "$window" 60 "$y" click --repeat 2 --delay 80 1
  sleep 0.3
  if [ -s "$work/opened.urls" ]; then
    opened=yes
    break
  fi
done
[ -n "$opened" ] || fail "no double-click opened a camera"
# The browser may start after the next double-click of the search, on the same row.
sleep 1
[ "$(sort -u "$work/opened.urls")" = http://192.0.2.11:8080/ ] ||
  fail "the double-click did not open http://192.0.2.11:8080 alone (opened: $(cat "$work/opened.urls"))"
launches=$(wc -l <"$work/opened.urls")

# The keyboard on the highlighted row: Ctrl+C copies its address, the Menu key opens the camera
# menu, whose "Copy web address" copies the web address, and Enter opens the camera again.
focus
keys ctrl+c
retry clipboard_is 192.0.2.11:8080 || fail "Ctrl+C did not copy the address (clipboard: $(clipboard))"
keys Menu
sleep 0.5
keys w
retry clipboard_is http://192.0.2.11:8080 ||
  fail "the camera menu did not copy the web address (clipboard: $(clipboard))"
keys Return
retry sh -c "[ \$(wc -l <'$work/opened.urls') -eq $((launches + 1)) ]" ||
  fail "Enter did not open the camera"
[ "$(sort -u "$work/opened.urls")" = http://192.0.2.11:8080/ ] ||
  fail "Enter opened another address: $(cat "$work/opened.urls")"

before=$(grep -c '^probe from' "$work/camsim.log")
keys F5
retry sh -c "[ \$(grep -c '^probe from' '$work/camsim.log') -gt $before ]" || fail "F5 sent no probe"
retry sh -c "[ \"\$(DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $window)\" = 'Ombrin finder — 1 of 1000 cameras' ]" ||
  fail "the site was not listed again after F5 (title: $(title))"
# probe COMMAND...: what WINDOW_PROBE says of the finder window.
probe() { in_finder_ns wine "$window_probe" 'Ombrin finder' "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }
# row_at KEY: the address of the row that KEY (Home, End, Down) highlights in the list, entered
# from the filter.
row_at() {
  focus
  in_finder_ns xdotool key --delay 40 ctrl+f Tab "$1" ctrl+c
  sleep 0.3
  clipboard
}
rows_are() {
  retry sh -c "DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $window | grep -q '$1'"
}

# The whole site again, the filter emptied.
focus
keys ctrl+f BackSpace
retry sh -c "[ \"\$(DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $window)\" = 'Ombrin finder — 1000 cameras' ]" ||
  fail "the emptied filter did not show every camera (title: $(title))"

# Clicks on the MAC address column's header sort up, down, and back to the order of answering.
# The double-clicks above may have sorted the rows already: up is where the highest MAC address,
# the camera at 192.0.2.12, is last.
eval "$(retry probe list)" || fail "the list's header was not found"
read -r -a widths <<<"$COLUMNS"
[ "${#widths[@]}" -eq 6 ] || fail "the list has not six columns: $COLUMNS"
header_click() {
  in_finder_ns xdotool mousemove "$((HEADER_X + widths[0] + widths[1] / 2))" \
    "$((HEADER_Y + HEADER_HEIGHT / 2))" click 1
  sleep 0.5
}
for ((clicks = 0; clicks < 3; clicks++)); do
  [ "$(row_at End)" = 192.0.2.12 ] && break
  header_click
done
[ "$(row_at Home)" = 192.0.2.10 ] && [ "$(row_at End)" = 192.0.2.12 ] ||
  fail "no click sorted the rows up by MAC address"
header_click
[ "$(row_at Home)" = 192.0.2.12 ] && [ "$(row_at End)" = 192.0.2.10 ] ||
  fail "a second click did not sort the rows down by MAC address"
header_click
[ "$(row_at End)" != 192.0.2.10 ] && [ "$(row_at End)" != 192.0.2.12 ] ||
  fail "a third click did not give back the order of answering"
header_click
[ "$(row_at Home)" = 192.0.2.10 ] || fail "a fourth click did not sort up again"

# A right click on the first row, while the second is highlighted, opens the first one's menu.
[ "$(row_at Down)" = 192.0.2.11:8080 ] || fail "Down did not highlight the second row"
in_finder_ns xdotool mousemove "$((HEADER_X + 20))" "$((HEADER_Y + HEADER_HEIGHT + 4))" click 3
sleep 0.5
keys w
retry clipboard_is http://192.0.2.10 ||
  fail "the right click's menu did not copy the first row's web address (clipboard: $(clipboard))"
# Sorted down, as the next run should show it.
header_click

# The Address column widened by its header's edge, the window moved and made larger: all of it,
# and the sort, come back at the next run.
edge=$((HEADER_X + widths[0] - 1))
in_finder_ns xdotool mousemove "$edge" "$((HEADER_Y + HEADER_HEIGHT / 2))" mousedown 1 \
  mousemove "$((edge + 20))" "$((HEADER_Y + HEADER_HEIGHT / 2))" \
  mousemove "$((edge + 45))" "$((HEADER_Y + HEADER_HEIGHT / 2))" mouseup 1
sleep 0.5
eval "$(probe list)"
read -r -a wider <<<"$COLUMNS"
[ "${wider[0]}" -gt "$((widths[0] + 20))" ] || fail "dragging the header's edge did not widen the column: ${widths[*]} to $COLUMNS"
kept_columns=$COLUMNS
eval "$(probe place)"
first_place="$PLACE_X $PLACE_Y $WIDTH $HEIGHT"
# The desktop has no window manager: Wine places its frame around the size and place given.
in_finder_ns xdotool windowsize "$window" 900 640
in_finder_ns xdotool windowmove "$window" 40 30
sleep 0.5
eval "$(probe place)"
kept_place="$PLACE_X $PLACE_Y $WIDTH $HEIGHT"
[ "$PLACE_X" -lt 40 ] && [ "$WIDTH" -gt 900 ] && [ "$kept_place" != "$first_place" ] ||
  fail "the window did not move and grow: $first_place, now $kept_place"
# close: Escape on the empty filter closes the window; the next run starts once it has ended.
close() {
  focus
  keys ctrl+f Escape
  wait "$finder_pid" || fail "the finder did not end well"
}
close

finder_up
eval "$(retry probe list)"
[ "$COLUMNS" = "$kept_columns" ] || fail "the column widths were not kept: $kept_columns, now $COLUMNS"
eval "$(probe place)"
[ "$PLACE_X $PLACE_Y $WIDTH $HEIGHT" = "$kept_place" ] ||
  fail "the window's place was not kept: $kept_place, now $PLACE_X $PLACE_Y $WIDTH $HEIGHT"
rows_are '1000 cameras' || fail "the second run did not list the site (title: $(title))"
[ "$(row_at Home)" = 192.0.2.12 ] || fail "the sort was not kept: the first row is $(clipboard)"
close

# Kept on a screen that is no longer there, far to the left, and at twice this screen's DPI: the
# window comes back to the screen's left edge at the height kept, and the columns are half as
# wide in pixels, as wide to the eye.
for value in WindowLeft:4294937296 Dpi:192; do
  in_finder_ns wine reg add 'HKCU\Software\ombrin\ombrin-finder' /v "${value%%:*}" /t REG_DWORD \
    /d "${value#*:}" /f </dev/null >/dev/null 2>&1 || fail "the kept $value could not be set"
done
finder_up
eval "$(retry probe place)"
[ "$PLACE_X $PLACE_Y" = "0 $(cut -d ' ' -f 2 <<<"$kept_place")" ] ||
  fail "the window kept off the screen is at $PLACE_X $PLACE_Y, kept at $kept_place"
eval "$(probe list)"
halved=()
for width in $kept_columns; do
  halved+=("$(((width + 1) / 2))")
done
[ "$COLUMNS" = "${halved[*]}" ] || fail "the columns kept at twice the DPI are $COLUMNS, kept $kept_columns"
[ ! -s "$work/finder.log" ] || fail "the finder wrote to its output"
echo "PASS: finder"
