# shellcheck shell=bash
# Sourced by the namespace end-to-end tests. Ends the test as skipped (exit 77) without root,
# and gives:
#   lan_up NAME [CAMERA_ADDRESS...]  builds the namespace LAN of netns-lan.sh and sets finder_ns,
#                                    cam_ns and work (a scratch folder); the LAN, every process
#                                    started in it and the folder go when the test ends, however
#                                    it ends
#   lan_script_up SCRIPT NAME [ARGUMENT...]
#                                    the same for the LAN of SCRIPT, a script in this folder that
#                                    takes "up NAME ARGUMENT..." and "down NAME"; sets work only
#   fail MESSAGE...                  prints MESSAGE and every file in $work, then exits 1
#   wait_for_line FILE PATTERN       waits up to 10 s for a line of FILE matching PATTERN
#   retry COMMAND...                 runs COMMAND until it succeeds, for at most 10 s
#   desktop_up                       starts Xvfb in the finder's namespace (sets display; run
#                                    programs there with in_finder_ns) and puts a stand-in
#                                    xdg-open in $work/bin that appends every URL it is asked
#                                    to open to $work/opened.urls
#   camsim_up CAMSIM ARGUMENT...     starts the simulator with ARGUMENTs in the camera-side
#                                    namespace (output in $work/camsim.log) and waits until it
#                                    listens
#   finder_up FINDER                 starts FINDER on that desktop with the stand-in browser and
#                                    its settings in $work (output in $work/finder.log), and sets
#                                    window to its window, moved to the top left corner
#   menu_shown                       succeeds while the finder shows a menu
#   clipboard                        prints the text on that desktop's clipboard
#   clipboard_is TEXT                succeeds when the clipboard holds TEXT

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: creating network namespaces needs root"
  exit 77
fi

e2e_lan_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lan_up() {
  finder_ns=$1-finder
  cam_ns=$1-cam
  lan_script_up netns-lan.sh "$@"
}

lan_script_up() {
  e2e_lan_script=$e2e_lan_folder/$1
  e2e_lan_name=$2
  shift 2
  work=$(mktemp -d)
  trap lan_down EXIT
  "$e2e_lan_script" up "$e2e_lan_name" "$@" >/dev/null
}

lan_down() {
  "$e2e_lan_script" down "$e2e_lan_name"
  wait 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  local log
  for log in "$work"/*; do
    [ -f "$log" ] || continue
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

wait_for_line() {
  local file=$1 pattern=$2 tries
  for ((tries = 0; tries < 200; tries++)); do
    grep -qE "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "no line matching '$pattern' in $(basename "$file")"
}

retry() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

desktop_up() {
  mkdir "$work/bin"
  cat >"$work/bin/xdg-open" <<STANDIN
#!/bin/sh
echo "\$1" >>"$work/opened.urls"
STANDIN
  chmod +x "$work/bin/xdg-open"
  : >"$work/opened.urls"

  ip netns exec "$finder_ns" Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  retry test -s "$work/display" || fail "Xvfb did not start"
  display=:$(cat "$work/display")
}

in_finder_ns() { ip netns exec "$finder_ns" env DISPLAY="$display" "$@"; }

camsim_up() {
  ip netns exec "$cam_ns" "$@" >"$work/camsim.log" 2>&1 &
  retry grep -q 'listening on' "$work/camsim.log" || fail "the simulator did not start"
}

finder_up() {
  in_finder_ns env PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/settings" QT_QPA_PLATFORM=xcb \
    "$1" >"$work/finder.log" 2>&1 &
  window=$(retry in_finder_ns xdotool search --onlyvisible --name '^Ombrin finder' | head -n 1) ||
    fail "the finder window did not appear"
  [ -n "$window" ] || fail "the finder window did not appear"
  in_finder_ns xdotool windowmove "$window" 0 0
}

# The menu is a second window of the program, without a name.
menu_shown() { [ "$(in_finder_ns xdotool search --onlyvisible --class ombrin-finder | wc -l)" -ge 2 ]; }

clipboard() { in_finder_ns xclip -o -selection clipboard 2>/dev/null || true; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
