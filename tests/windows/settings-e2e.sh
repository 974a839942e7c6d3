#!/usr/bin/env bash
# The Win32 settings windows under Wine, driven by keyboard on a namespace LAN where the Linux
# ombrin-camsim answers behind Basic credentials, which are typed into WinINet's own dialog:
# Network settings sends SetIP and the camera answers a probe at its new address; Advanced
# Configuration sends GetDDNS, SetDDNS (from its DDNS Setting window), PPPoE Set and the wired
# setup with a reboot. Fonts differ from Windows', so nothing is clicked at a position.
#
#   settings-e2e.sh CAMSIM LINUX_DISCOVER SETTINGS_WINDOWS_PROGRAM
#
# WINEPREFIX names a prefix of the namespace tests' own. Exit 77 (skipped) when not root, or
# when the Linux programs are not built.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 CAMSIM LINUX_DISCOVER SETTINGS_WINDOWS_PROGRAM" >&2; exit 2; }
camsim=$1
linux_discover=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -x "$camsim" ] || [ ! -x "$linux_discover" ]; then
  echo "SKIPPED: the Linux build's ombrin-camsim and ombrin-discover are not built"
  exit 77
fi

source "$here/../netns/e2e-lan.sh"
lan_up "qs$$-settings" 192.0.2.10 192.0.2.77
# Wine's server goes before the namespaces do.
trap 'wineserver -k 2>/dev/null || true; lan_down' EXIT

mac=02:00:00:00:00:01
camsim_up "$camsim" --camera "$mac,192.0.2.10,255.255.255.0,192.0.2.1" --http --auth basic \
  --auth-user admin --auth-password 'se cret' --ddns User=alice \
  --command-log "$work/commands.json"

# A session that started without a display cannot show windows later.
desktop_up
wineserver -k 2>/dev/null || true
in_finder_ns "$here/start-wine.sh" || fail "Wine did not start in the namespace"

# wait_window NAME: the id of the visible window whose title matches NAME, once it is shown.
wait_window() {
  local id
  id=$(retry in_finder_ns xdotool search --onlyvisible --name "$1" | head -n 1) ||
    fail "no window '$1'"
  [ -n "$id" ] || fail "no window '$1'"
  echo "$id"
}
# keys WINDOW KEY...: the keys, one after another, to the window, which is given the focus.
keys() {
  local id=$1
  shift
  in_finder_ns xdotool windowactivate --sync "$id" 2>/dev/null || true
  in_finder_ns xdotool key --window "$id" --delay 60 "$@"
}
typed() {
  local id=$1
  shift
  in_finder_ns xdotool windowactivate --sync "$id" 2>/dev/null || true
  in_finder_ns xdotool type --window "$id" --delay 60 "$1"
}
# WinINet's dialog asks for the user name and the password of the camera.
answer_credentials() {
  local dialog
  dialog=$(wait_window 'Authentication Required')
  typed "$dialog" admin
  keys "$dialog" Tab
  typed "$dialog" 'se cret'
  keys "$dialog" Return
}
# The box that tells the outcome; its caption is the program's name.
close_box() {
  local box
  box=$(wait_window '^settings_windows_program$')
  keys "$box" Return
}
run_program() {
  in_finder_ns wine "$program" "$1" "$mac" 192.0.2.10 255.255.255.0 192.0.2.1 \
    </dev/null >>"$work/program.log" 2>&1 &
  program_pid=$!
}
program_ended() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; return; }
    sleep 0.1
  done
  fail "the program did not end after its window closed"
}

# Network settings: a new name and address, typed; Enter submits.
run_program network
window=$(wait_window 'Network settings$')
typed "$window" porch
# The name, the DHCP box, then the IP address, whose parts '.' moves between.
keys "$window" Tab Tab
typed "$window" 192.0.2.77
keys "$window" Return
answer_credentials
close_box
program_ended

grep -q '"/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&CameraName=porch&IP=192.0.2.77&Netmask=255.255.255.0&Gateway=192.0.2.1"' \
  "$work/commands.json" || fail "no SetIP with the typed settings"
retry sh -c "ip netns exec '$finder_ns' '$linux_discover' --timeout 1 --json | grep -q '\"192.0.2.77\"'" ||
  fail "the camera does not answer at its new address"

# Advanced Configuration, from its first tab stop (OK): the first DNS server is three stops
# back, and the DDNS Setting button one more.
run_program advanced
window=$(wait_window 'Advanced Configuration')
keys "$window" shift+Tab shift+Tab shift+Tab
typed "$window" 198.51.100.53
keys "$window" shift+Tab space
answer_credentials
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
program_ended

log=$work/commands.json
grep -q '"/GetDDNS.cgi"' "$log" || fail "no GetDDNS"
grep -q '"/SetDDNS.cgi?Enable=false&User=alice&' "$log" || fail "no SetDDNS with the camera's user"
grep -q '"/PPPoE.cgi?Action=Set&User=' "$log" || fail "no PPPoE Set"
grep -q 'Interface=eth1&Enable=true&IPWay=manually&DNS0=198.51.100.53&DNS1=&DNS2=&Cmd=Reboot.cgi&RebootNow=1&Cmd=PPPoE.cgi&Action=Set' \
  "$log" || fail "no wired setup with the typed DNS server and the reboot"
echo "PASS: settings windows"
