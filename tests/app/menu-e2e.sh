#!/usr/bin/env bash
# The real finder under Xvfb on a namespace LAN with two simulated cameras: a right click on the
# second row, "Network settings…" from the menu, a new address typed and submitted with the
# keyboard; the simulator's command log holds the sent parameters and the row then opens the
# camera at its new address.
#
#   menu-e2e.sh FINDER CAMSIM NETNS_LAN [--screenshots DIR]
#
# With --screenshots, the menu, the Network settings window and then the Advanced Configuration
# window of the same camera are saved in DIR as camera-menu.png, network-settings.png and
# advanced-configuration.png. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 3 ] || [ $# -eq 5 ] || {
  echo "usage: $0 FINDER CAMSIM NETNS_LAN [--screenshots DIR]" >&2
  exit 2
}
finder=$1
camsim=$2
netns_lan=$3
screenshots=${5:-}

source "$(dirname "$netns_lan")/e2e-lan.sh"
lan_up "qm$$" 192.0.2.10 192.0.2.11

desktop_up

camsim_up "$camsim" --http --command-log "$work/commands.jsonl" \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.255.0,192.0.2.1,80

finder_up "$finder"
retry grep -q '^answered ' "$work/camsim.log" || fail "the simulator answered no probe"

# The table stands at 16,19 dialog units with base units 8 by 18 pixels ("Arial Narrow" 12 pt or
# its stand-in); its header is about 24 pixels high and its rows 22.
list_x=$((16 * 8 / 4 + 40))
row0_y=$((19 * 18 / 8 + 35))
row1_y=$((row0_y + 22))

# Without a window manager the keyboard goes to the window under the pointer.
point_at() { in_finder_ns xdotool mousemove --window "$1" 20 20; }
find_window() { in_finder_ns xdotool search --onlyvisible --name "$1" | head -n 1; }

# Right-clicks the second row and takes "Network settings…" by its mnemonic, until the window comes up: the row appears once the cameras have answered.
settings_window=
for ((tries = 0; tries < 20 && ${#settings_window} == 0; tries++)); do
  in_finder_ns xdotool mousemove --window "$window" "$list_x" "$row1_y" click 3
  retry menu_shown || fail "no menu on a right click"
  if [ -n "$screenshots" ] && [ "$tries" -eq 0 ]; then
    in_finder_ns import -window root -crop 380x340+0+0 "$screenshots/camera-menu.png"
  fi
  in_finder_ns xdotool key n
  settings_window=$(retry find_window ' - Network settings$') || settings_window=
done
[ -n "$settings_window" ] || fail "Network settings did not open from the menu"
name=$(in_finder_ns xdotool getwindowname "$settings_window")
[ "$name" = "192.0.2.11 - Network settings" ] || fail "the window is titled '$name'"
if [ -n "$screenshots" ]; then
  in_finder_ns import -window "$settings_window" "$screenshots/network-settings.png"
fi

# The name first; then Tab past the DHCP box into the address, one Tab stop; End goes to the
# end of its last field, Shift+Home selects that field's text, and the new value replaces it.
# Enter submits.
point_at "$settings_window"
in_finder_ns xdotool type --delay 20 'Porch'
in_finder_ns xdotool key --delay 20 Tab Tab End shift+Home
in_finder_ns xdotool type --delay 20 '21'
in_finder_ns xdotool key Return

# The message box carries the application's name, as the finder window does.
find_box() {
  local id
  id=$(in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder$' | grep -vx "$window" | head -n 1)
  [ -n "$id" ] && echo "$id"
}
box=$(retry find_box) || fail "no message after Submit"
point_at "$box"
in_finder_ns xdotool key Return
retry test -z "$(find_window ' - Network settings$')" || fail "the window stayed open"

grep -q '"CameraName","Porch"' "$work/commands.jsonl" || fail "no CameraName=Porch was sent"
grep -q '"IP","192.0.2.21"' "$work/commands.jsonl" || fail "no IP=192.0.2.21 was sent"
grep -qi '"mac":"00:11:22:33:44:66"' "$work/commands.jsonl" || fail "sent to the wrong camera"
[ "$(grep -c '"path":"/Cmd.cgi"' "$work/commands.jsonl")" -eq 1 ] || fail "not exactly one command"

# The probe after Submit moved the camera within its row: a double-click there opens it at its
# new address.
opened_new() { grep -qxF http://192.0.2.21 "$work/opened.urls"; }
for ((tries = 0; tries < 20; tries++)); do
  in_finder_ns xdotool mousemove --window "$window" "$list_x" "$row1_y" click --repeat 2 --delay 80 1
  for ((waits = 0; waits < 10; waits++)); do
    opened_new && break 2
    sleep 0.05
  done
done
opened_new || fail "row 1 did not open http://192.0.2.21 (opened: $(cat "$work/opened.urls"))"
echo "sent: $(grep '/Cmd.cgi' "$work/commands.jsonl")"

if [ -n "$screenshots" ]; then
  # "Advanced configuration…" by its mnemonic.
  advanced_window=
  for ((tries = 0; tries < 20 && ${#advanced_window} == 0; tries++)); do
    in_finder_ns xdotool mousemove --window "$window" "$list_x" "$row1_y" click 3
    retry menu_shown || fail "no menu on a right click"
    in_finder_ns xdotool key v
    advanced_window=$(retry find_window 'Advanced Configuration\.\.\.$') || advanced_window=
  done
  [ -n "$advanced_window" ] || fail "Advanced configuration did not open from the menu"
  in_finder_ns import -window "$advanced_window" "$screenshots/advanced-configuration.png"
fi
