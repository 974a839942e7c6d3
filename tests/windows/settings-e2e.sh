#!/usr/bin/env bash
# The Win32 settings windows under Wine, opened from ombrin-finder.exe's camera menu and driven
# by keyboard on a namespace LAN where the Linux ombrin-camsim answers behind Basic credentials,
# which are typed into WinINet's own dialog, or cancelled, its offer to save the password turned
# off and a password it kept for the address not offered: Network settings sends SetIP, the
# camera answers a probe at its new address and the finder's row follows it; Advanced
# Configuration, with the credentials the camera accepted kept, sends GetDDNS, SetDDNS (from its
# DDNS Setting window), PPPoE Set and the wired setup with a reboot; the camera menu's DDNS
# settings read and send the DDNS settings again; a camera that moves before it answers is
# followed; Esc stops a wait for a slow camera. In Network settings the name takes 20 characters
# and the DHCP box disables the address fields. The finder's hidden settings panel, filled
# through its controls and its Submit command sent by WINDOW_PROBE (no key reaches it), moves the
# camera too. Fonts differ from Windows', so nothing is clicked at a position.
#
#   settings-e2e.sh CAMSIM LINUX_DISCOVER WINDOWS_FINDER WINDOW_PROBE
#
# WINEPREFIX names a prefix of this test's own. Exit 77 (skipped) when not root, or
# when the Linux programs are not built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-lan.sh"
take_arguments CAMSIM LINUX_DISCOVER WINDOWS_FINDER WINDOW_PROBE -- "$@"
skip_unless_built "$camsim" "$linux_discover"
wine_lan_up "qs$$-settings" 192.0.2.10 192.0.2.77

mac=02:00:00:00:00:01
# camera ADDRESS [OPTION...]: the one camera, behind Basic authentication, at ADDRESS, in place
# of the one that ran before.
camsim_pid=
camera() {
  if [ -n "$camsim_pid" ]; then
    kill "$camsim_pid"
    wait "$camsim_pid" 2>/dev/null || true
  fi
  camsim_up "$camsim" --camera "$mac,$1,255.255.255.0,192.0.2.1" --http --auth basic \
    --auth-user admin --auth-password 'se cret' "${@:2}"
  camsim_pid=$!
}
camera 192.0.2.10 --ddns User=alice --command-log "$work/commands.json"

# A session that started without a display cannot show windows later.
desktop_up
wine_up

# WinINet's dialog keeps a saved password in the prefix's registry, in the clear, by server and
# realm (Wine's key), and fills it in again for any camera at that address: one is kept there,
# as by an earlier run that ticked the dialog's box.
saved_passwords='HKCU\Software\Wine\Wine\Mpr'
in_finder_ns wine reg add "$saved_passwords" /f /t REG_BINARY \
  /v X-13-3100390032002E0030002E0032002E00310030002F006F006D006200720069006E002D00630061006D00730069006D000000 \
  /d 610064006D0069006E003A006200650066006F00720065000000 </dev/null >/dev/null 2>&1 ||
  fail "no password could be kept for the dialog"

# wait_window NAME: the id of the visible window whose title matches NAME, once it is shown.
wait_window() {
  local id
  # Called in $(...): the failure goes to stderr, where it is seen.
  id=$(retry in_finder_ns timeout 10 xdotool search --onlyvisible --name "$1" | head -n 1) ||
    fail "no window '$1'" >&2
  [ -n "$id" ] || fail "no window '$1'" >&2
  echo "$id"
}
# keys WINDOW KEY...: the keys, one after another, to the window, given the focus first: keys
# sent to a window that has not the focus lose their modifiers under Wine.
keys() {
  local id=$1
  shift
  # Bounded: activating a window that cannot take the focus would wait for ever.
  in_finder_ns timeout 5 xdotool windowactivate --sync "$id" 2>/dev/null || true
  in_finder_ns timeout 20 xdotool key --delay 60 "$@" 2>/dev/null
}
typed() {
  local id=$1
  shift
  # Bounded: activating a window that cannot take the focus would wait for ever.
  in_finder_ns timeout 5 xdotool windowactivate --sync "$id" 2>/dev/null || true
  in_finder_ns timeout 20 xdotool type --delay 60 "$1" 2>/dev/null
}
# WinINet's dialog asks for the user name and the password of the camera; its box to save the
# password is ticked by its mnemonic, as far as it can be.
answer_credentials() {
  local dialog
  dialog=$(wait_window 'Authentication Required')
  typed "$dialog" admin
  keys "$dialog" Tab
  typed "$dialog" 'se cret'
  keys "$dialog" alt+s Return
}
# shown WINDOW: succeeds while the window is visible.
shown() {
  in_finder_ns timeout 10 xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1"
}
# The box that tells the outcome, its caption the program's name; the next keys are for the
# window below it, so the box must have gone first.
close_box() {
  local box tries
  box=$(wait_window '^ombrin-finder$')
  keys "$box" Return
  for ((tries = 0; tries < 100; tries++)); do
    shown "$box" '^ombrin-finder$' || return 0
    sleep 0.1
  done
  fail "the box did not close"
}
# camera_menu KEY: the camera menu of the highlighted row, and its item of mnemonic KEY.
camera_menu() {
  keys "$finder" Menu
  sleep 0.5
  keys "$finder" "$1"
}
# highlighted ADDRESS: succeeds when the finder's highlighted row is the camera at ADDRESS.
highlighted() {
  keys "$finder" ctrl+c
  retry sh -c "[ \"\$(DISPLAY=$display ip netns exec $finder_ns timeout 5 xclip -o -selection clipboard 2>/dev/null)\" = '$1' ]"
}

# probe TITLE COMMAND...: what WINDOW_PROBE says of the window whose title holds TITLE.
probe() { in_finder_ns wine "$window_probe" "$@" </dev/null 2>>"$work/probe.log" | tr -d '\r'; }

# sent PATH QUERY_START: the camera took, with the credentials, a request for PATH whose query
# starts so.
sent() {
  grep -F "\"path\":\"$1\",\"query\":\"$2" "$work/commands.json" |
    grep -qF '"authorized":true,"status":200' || fail "the camera took no $1?$2..."
}

in_finder_ns wine "$windows_finder" </dev/null >"$work/finder.log" 2>&1 &
finder=$(wait_window '^Ombrin finder')
retry sh -c "DISPLAY=$display ip netns exec $finder_ns xdotool getwindowname $finder | grep -q '1 camera'" ||
  fail "the finder did not list the camera ($(in_finder_ns xdotool getwindowname "$finder"))"
# The filter has the focus, the list is the next stop; Home highlights its first row.
keys "$finder" Tab Home
highlighted 192.0.2.10 || fail "the camera's row is not highlighted (clipboard: $(clipboard))"

# Network settings: a new name and address, typed; Enter submits. The name takes 20 characters;
# the DHCP box, ticked, disables the address fields, and enables them again when cleared.
camera_menu n
window=$(wait_window 'Network settings$')
typed "$window" abcdefghijklmnopqrstuvwxy
name=$(probe 'Network settings' text 1019)
[ "$name" = abcdefghijklmnopqrst ] || fail "the name took more or less than 20 characters: $name"
keys "$window" shift+Home
typed "$window" porch
# The name, the DHCP box, then the IP address, whose parts '.' moves between.
keys "$window" Tab space
# The IP address, netmask and gateway fields.
fields=$(probe 'Network settings' enabled 1001 1023 1014)
[ "$fields" = "0 0 0" ] || fail "the ticked DHCP box left address fields enabled: $fields"
keys "$window" space
fields=$(probe 'Network settings' enabled 1001 1023 1014)
[ "$fields" = "1 1 1" ] || fail "the cleared DHCP box left address fields disabled: $fields"
keys "$window" Tab
typed "$window" 192.0.2.77
# The credentials dialog cancelled stops the command: the failure is told and the window stays.
keys "$window" Return
dialog=$(wait_window 'Authentication Required')
# The dialog's password field and its box to save the password, in Wine's dialog.
for ((tries = 0; tries < 50; tries++)); do
  offered=$(probe 'Authentication Required' text 1028)
  saving=$(probe 'Authentication Required' enabled 1029)
  [ -z "$offered" ] && [ "$saving" = 0 ] && break
  sleep 0.1
done
[ -z "$offered" ] || fail "the dialog offered a password kept for the address: $offered"
[ "$saving" = 0 ] || fail "the dialog's box to save the password is enabled"
keys "$dialog" Escape
close_box
shown "$window" 'Network settings$' || fail "the window closed after the command failed"
keys "$window" Return
answer_credentials
close_box
in_finder_ns wine reg query "$saved_passwords" </dev/null 2>/dev/null | tr -d '\r' |
  grep -q 610064006D0069006E003A0073006500200063007200650074000000 &&
  fail "the dialog saved the password typed into it"

sent /Cmd.cgi 'Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&CameraName=porch&IP=192.0.2.77&Netmask=255.255.255.0&Gateway=192.0.2.1"'
retry sh -c "ip netns exec '$finder_ns' '$linux_discover' --timeout 1 --json | grep -q '\"192.0.2.77\"'" ||
  fail "the camera does not answer at its new address"
highlighted 192.0.2.77 || fail "the finder's row did not follow the camera (clipboard: $(clipboard))"

# Advanced Configuration of the camera where it is now, from its first tab stop (OK): the first
# DNS server is three stops back, and the DDNS Setting button one more. The credentials the
# camera accepted are offered without a prompt.
camera_menu v
window=$(wait_window 'Advanced Configuration')
keys "$window" shift+Tab shift+Tab shift+Tab
typed "$window" 198.51.100.53
keys "$window" shift+Tab space
ddns=$(wait_window '^DDNS Setting')
# The camera's settings are shown; OK sends them back.
keys "$ddns" Return
close_box
# Save PPPoE Settings is the stop before DDNS Setting.
keys "$window" shift+Tab space
close_box
# From Save PPPoE Settings, five stops on is OK; the reboot question is answered OK.
keys "$window" Tab Tab Tab Tab Tab space
question=$(wait_window '^Choice$')
keys "$question" Return
close_box

# DDNS settings straight from the camera menu: the DDNS Setting window, after GetDDNS, with the
# camera's settings; the DDNS Enable box ticked and OK send them back.
camera_menu d
ddns=$(wait_window '^DDNS Setting')
# The DDNS Enable box is the last stop, one back from OK; Enter is OK.
keys "$ddns" shift+Tab space Return
close_box

sent /GetDDNS.cgi ''
sent /SetDDNS.cgi 'Enable=false&User=alice&'
sent /SetDDNS.cgi 'Enable=true&User=alice&'
[ "$(grep -c '"path":"/GetDDNS.cgi".*"status":200' "$work/commands.json")" -eq 2 ] ||
  fail "the camera menu's DDNS settings did not read the camera's settings first"
sent /PPPoE.cgi 'Action=Set&User='
sent /Cmd.cgi 'Cmd=SetIP.cgi&Interface=eth1&Enable=true&IPWay=manually&DNS0=198.51.100.53&DNS1=&DNS2=&Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set&User='
# A camera that takes its new address at once and cuts the SetIP's connection: the window
# waits for it to answer at its new address, and closes when it does, the row following it.
# The name typed before is sent again.
camera 192.0.2.77 --drop-setip --command-log "$work/dropped.json"
highlighted 192.0.2.77 || fail "the camera's row is not highlighted (clipboard: $(clipboard))"
camera_menu n
window=$(wait_window 'Network settings$')
keys "$window" Tab Tab
typed "$window" 192.0.2.10
keys "$window" Return
close_box
for ((tries = 0; tries < 100; tries++)); do
  shown "$window" 'Network settings$' || break
  sleep 0.1
done
shown "$window" 'Network settings$' && fail "the window did not follow the camera that moved"
grep -qF '"query":"Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&CameraName=porch&IP=192.0.2.10&' \
  "$work/dropped.json" || fail "no SetIP to move the camera back"
highlighted 192.0.2.10 || fail "the finder's row did not follow the camera (clipboard: $(clipboard))"

# A camera slower than the user: Esc stops the wait for GetDDNS, which is told at once, and the
# DDNS Setting window does not open. Ignored, it would open when the camera answered, with no box.
camera 192.0.2.10 --http-delay 6000
camera_menu d
# The request is under way once the menu has gone.
sleep 1
keys "$finder" Escape
close_box
in_finder_ns xdotool search --onlyvisible --name '^DDNS Setting' >/dev/null 2>&1 &&
  fail "the DDNS Setting window opened though the wait was stopped"

# The finder's hidden settings panel: the highlighted camera's row fills it; its fields are set
# and its Submit command sent from outside, as no key reaches them. The camera takes its new
# address at once and cuts the connection: the panel's Connection status follows it there, and
# so does the row. The credentials the camera accepted are still kept for it.
camera 192.0.2.10 --drop-setip --command-log "$work/panel.json"
highlighted 192.0.2.10 || fail "the camera's row is not highlighted (clipboard: $(clipboard))"
[ "$(probe 'Ombrin finder' text 1066)" = 192.0.2.10 ] ||
  fail "the panel does not show the highlighted camera's address"
probe 'Ombrin finder' set-text 1019 'side door' || fail "the panel's name was not set"
for field in 1001:192.0.2.77 1023:255.255.255.0 1014:192.0.2.1; do
  probe 'Ombrin finder' set-address "${field%%:*}" "${field#*:}" || fail "the panel's $field was not set"
done
probe 'Ombrin finder' command 1006 || fail "the panel's Submit was not sent"
close_box
grep -qF '"query":"Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&CameraName=side%20door&IP=192.0.2.77&Netmask=255.255.255.0&Gateway=192.0.2.1"' \
  "$work/panel.json" || fail "the panel's Submit sent no SetIP of what was set"
status=$(probe 'Ombrin finder' text 1066)
[ "$status" = 192.0.2.77 ] || fail "the panel's Connection status did not follow the camera: $status"
highlighted 192.0.2.77 || fail "the finder's row did not follow the camera (clipboard: $(clipboard))"
echo "PASS: settings windows"
