# shellcheck shell=bash
# Sourced by the end-to-end tests that reach a camera outside the computer's subnet. Gives what
# e2e-lan.sh gives, camera (the cameras' address), and:
#   reach_lan_up NAME [CAMERAS]      builds the LAN of netns-reach-lan.sh through lan_script_up
#                                    and sets pc, cam_ns and other to its namespaces, and records
#                                    to the helper's records folder in $work
#   state [neighbours|permanent]     prints the computer's addresses and routes without the
#                                    lifetimes that count down; with "neighbours" its neighbour
#                                    entries too, with "permanent" only its permanent ones
#                                    (traffic makes and ages the others)
#   expect_unchanged [neighbours|permanent]
#                                    fails unless that state is the one in $work/before.state
#                                    and no records are left

source "$(dirname "${BASH_SOURCE[0]}")/e2e-lan.sh"

camera=198.51.100.168

reach_lan_up() {
  pc=$1-pc
  cam_ns=$1-cam
  other=$1-other
  lan_script_up netns-reach-lan.sh "$@"
  records=$work/records
}

state() {
  ip -n "$pc" -4 -o address show | awk '{print $2, $4}'
  ip -n "$pc" -4 route show table all
  case ${1:-} in
    neighbours) ip -n "$pc" -4 neigh show ;;
    permanent) ip -n "$pc" -4 neigh show nud permanent ;;
  esac
}

expect_unchanged() {
  state "$@" >"$work/after.state"
  diff -u "$work/before.state" "$work/after.state" || fail "the computer's network changed"
  [ -z "$(ls -A "$records" 2>/dev/null)" ] || fail "records left: $(ls -A "$records")"
}
