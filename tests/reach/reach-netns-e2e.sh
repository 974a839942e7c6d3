#!/usr/bin/env bash
# ombrin-reach on the namespace LAN of netns-reach-lan.sh, where the camera (198.51.100.168/24)
# sits outside the computer's subnet (192.0.2.1/24). Every change happens inside the test's
# namespaces, which go when it ends.
#
#   reach-netns-e2e.sh CASE REACH RUNNER CAMSIM DISCOVER
#
# CASE is one of:
#   refused  the helper refuses bad input, each with its exit code, and changes nothing
#   clean    add, add again (a renewal), renew and remove leave the computer as it was
#   taken    a host that answers ARP for the first candidate makes the helper take the next
#   expiry   after the program that reached the camera is killed, the address and the route go
#            when their (shortened) lifetime ends; remove then takes away the rest
#   runner   the runner passes on the helper's refusal, and without CAP_NET_ADMIN asks pkexec
#            (a stand-in that records its arguments and refuses) and says it was refused
#   http     ombrin-discover hints that the camera can be reached; its web server answers the
#            computer only after add, through the runner
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 5 ] || { echo "usage: $0 CASE REACH RUNNER CAMSIM DISCOVER" >&2; exit 2; }
case_name=$1
reach=$2
runner=$3
camsim=$4
discover=$5
source "$(dirname "$0")/../netns/reach-e2e-lan.sh"
camera_mac=02:00:00:00:01:68
reach_lan_up "rh$$"

on_pc() { ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" "$@"; }

# Runs the helper and checks its exit code: expect_exit CODE ARGUMENT...
expect_exit() {
  local expected=$1 status=0
  shift
  on_pc "$reach" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq "$expected" ] ||
    fail "ombrin-reach $* exited $status, not $expected: $(cat "$work/err")"
  if [ "$expected" -ne 0 ]; then
    [ -s "$work/err" ] || fail "ombrin-reach $* said nothing"
  fi
}

expect_reached() {
  local address=$1
  ip -n "$pc" -4 address show dev lan0 | grep -qE "inet $address/32 .*deprecated" ||
    fail "no deprecated /32 address $address"
  ip -n "$pc" -4 address show dev lan0 | grep -qE 'valid_lft [0-9]+sec preferred_lft 0sec' ||
    fail "the address has no lifetime"
  ip -n "$pc" route show "$camera/32" | grep -qF "dev lan0 proto static scope link src $address" ||
    fail "no host route to the camera from $address"
  ip -n "$pc" neigh show "$camera" dev lan0 | grep -qF "lladdr $camera_mac PERMANENT" ||
    fail "no pinned neighbour entry for the camera"
  [ "$(ip -n "$pc" route show | grep -c "198\\.51\\.100\\.")" -eq 1 ] ||
    fail "a route other than the host route reaches the camera's subnet"
}

# Whether the temporary address and every route through it are gone.
expired() {
  ! ip -n "$pc" -4 address show dev lan0 | grep -qF 198.51.100.254 &&
    ! ip -n "$pc" -4 route show table all | grep -qF 198.51.100.
}

camera_answers() {
  ip netns exec "$pc" curl --silent --fail --max-time 2 --noproxy '*' \
    "http://$camera:$port/GetDDNS.cgi" >"$work/page" 2>/dev/null
}

case $case_name in
  refused)
    ip -n "$pc" link add down0 type veth peer name down1
    ip -n "$pc" link add noarp0 type veth peer name noarp1
    ip -n "$pc" link set noarp0 arp off up
    state neighbours >"$work/before.state"
    while read -r code arguments; do
      # shellcheck disable=SC2086
      expect_exit "$code" $arguments
    done <<'TABLE'
2 flush lan0
2 add lan0 198.51.100.168 255.255.255.0
3 add nope0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add lo 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add down0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add noarp0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 pin ../lan0 192.0.2.10 02:00:00:00:01:68
4 add lan0 192.0.2.50 255.255.255.0 02:00:00:00:01:68
4 add lan0 192.0.2.1 255.255.0.0 02:00:00:00:01:68
4 add lan0 224.0.0.251 255.255.255.0 02:00:00:00:01:68
4 add lan0 198.51.100.255 255.255.255.0 02:00:00:00:01:68
4 pin lan0 192.0.2.1 02:00:00:00:01:68
4 pin lan0 198.51.100.168 02:00:00:00:01:68
5 add lan0 198.51.100.168 255.255.255.254 02:00:00:00:01:68
5 add lan0 198.51.100.168 255.0.255.0 02:00:00:00:01:68
5 add lan0 198.51.100.168 254.0.0.0 02:00:00:00:01:68
6 add lan0 198.51.100.168 255.255.255.0 ff:ff:ff:ff:ff:ff
6 add lan0 198.51.100.168 255.255.255.0 01:00:5e:00:00:fb
6 pin lan0 192.0.2.10 00:00:00:00:00:00
2 renew lan0
3 renew nope0 198.51.100.168
4 renew lan0 198.51.100
10 renew lan0 198.51.100.168
TABLE
    expect_unchanged neighbours

    # Without CAP_NET_ADMIN, even as root.
    status=0
    ip netns exec "$pc" setpriv --bounding-set -net_admin env OMBRIN_REACH_RECORDS="$records" \
      "$reach" add lan0 $camera 255.255.255.0 $camera_mac >/dev/null 2>&1 || status=$?
    [ $status -eq 8 ] || fail "without CAP_NET_ADMIN it exited $status, not 8"
    status=0
    ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" OMBRIN_REACH_LIFETIME=601 \
      "$reach" add lan0 $camera 255.255.255.0 $camera_mac >/dev/null 2>&1 || status=$?
    [ $status -eq 2 ] || fail "a lifetime over 600 s exited $status, not 2"
    mkdir -m 0777 "$work/open"
    status=0
    ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$work/open" \
      "$reach" add lan0 $camera 255.255.255.0 $camera_mac >/dev/null 2>&1 || status=$?
    [ $status -eq 8 ] || fail "a records folder others can change gave $status, not 8"
    expect_unchanged neighbours

    # What someone else added stays where it is, and the helper adds nothing beside it.
    ip -n "$pc" neigh add $camera lladdr 02:00:00:00:09:99 dev lan0 nud permanent
    ip -n "$pc" route add 198.51.100.169/32 dev lan0
    state neighbours >"$work/before.state"
    expect_exit 9 add lan0 $camera 255.255.255.0 $camera_mac
    expect_exit 9 add lan0 198.51.100.169 255.255.255.0 $camera_mac
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    ;;

  clean)
    state neighbours >"$work/before.state"
    expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
    [ "$(cat "$work/out")" = 198.51.100.254 ] || fail "chose $(cat "$work/out"), not 198.51.100.254"
    expect_reached 198.51.100.254
    expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
    [ "$(cat "$work/out")" = 198.51.100.254 ] || fail "the renewal chose $(cat "$work/out")"
    expect_reached 198.51.100.254
    # renew gives the address its whole lifetime again, and changes nothing else.
    on_pc env OMBRIN_REACH_LIFETIME=100 "$reach" add lan0 $camera 255.255.255.0 $camera_mac \
      >/dev/null
    state permanent >"$work/reached.state"
    expect_exit 0 renew lan0 $camera
    [ "$(cat "$work/out")" = 198.51.100.254 ] || fail "renew printed $(cat "$work/out")"
    ip -n "$pc" -4 address show dev lan0 | grep -qE 'valid_lft (59[0-9]|600)sec' ||
      fail "renew did not give the address its lifetime again"
    expect_reached 198.51.100.254
    [ "$(state permanent)" = "$(cat "$work/reached.state")" ] ||
      fail "renew changed more than the lifetime"
    # Another camera at that address: the same way in, pinned to its MAC.
    camera_mac=02:00:00:00:02:68
    expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
    expect_reached 198.51.100.254
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    ;;

  taken)
    ip -n "$other" address add 198.51.100.254/24 dev lan0
    state neighbours >"$work/before.state"
    expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
    [ "$(cat "$work/out")" = 198.51.100.253 ] || fail "chose $(cat "$work/out"), not 198.51.100.253"
    expect_reached 198.51.100.253
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    ;;

  expiry)
    state neighbours >"$work/before.state"
    ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" OMBRIN_REACH_LIFETIME=2 \
      "$runner" add lan0 $camera 255.255.255.0 $camera_mac --hold >"$work/runner.out" 2>&1 &
    holder=$!
    retry test -s "$work/runner.out" || fail "the runner did not reach the camera"
    [ "$(cat "$work/runner.out")" = 198.51.100.254 ] || fail "the runner did not reach the camera"
    expect_reached 198.51.100.254
    kill -KILL $holder
    wait $holder 2>/dev/null || true
    retry expired || fail "the address or its route outlived the address's lifetime"
    expect_exit 10 renew lan0 $camera
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    ;;

  runner)
    state neighbours >"$work/before.state"
    status=0
    on_pc "$runner" add lan0 192.0.2.50 255.255.255.0 $camera_mac >"$work/runner.out" 2>&1 ||
      status=$?
    [ $status -eq 1 ] || fail "the runner exited $status on a refusal"
    [ "$(cat "$work/runner.out")" = "reach-runner: 192.0.2.50 lies in a subnet of lan0 already" ] ||
      fail "the runner did not pass on the helper's refusal"

    mkdir "$work/bin"
    cat >"$work/bin/pkexec" <<STANDIN
#!/bin/sh
echo "\$*" >"$work/pkexec.args"
exit 126
STANDIN
    chmod +x "$work/bin/pkexec"
    status=0
    ip netns exec "$pc" setpriv --bounding-set -net_admin env PATH="$work/bin:$PATH" \
      "$runner" add lan0 $camera 255.255.255.0 $camera_mac >"$work/runner.out" 2>&1 || status=$?
    [ $status -eq 1 ] || fail "the runner exited $status when pkexec refused"
    [ "$(cat "$work/runner.out")" = \
      "reach-runner: the administrator's authorization was refused or dismissed" ] ||
      fail "the runner did not say that pkexec refused"
    [ "$(cat "$work/pkexec.args")" = "$(realpath "$reach") add lan0 $camera 255.255.255.0 $camera_mac" ] ||
      fail "pkexec was not asked to run the helper with the request"
    expect_unchanged neighbours
    ;;

  http)
    camsim_up "$camsim" --http --camera "$camera_mac,$camera,255.255.255.0,198.51.100.1,0" \
      --command-log "$work/commands.jsonl"
    port=$(sed -nE "s/^http $camera_mac $camera:([0-9]+)\$/\\1/p" "$work/camsim.log")
    [ -n "$port" ] || fail "the simulator did not start"
    ip netns exec "$pc" "$discover" --timeout 1 >"$work/discover.out" || fail "discovery failed"
    [ "$(cat "$work/discover.out")" = "$camera:$port $camera_mac 255.255.255.0 198.51.100.1 0 lan0 \
(outside this card's subnet: ombrin-config apply --reach can reach it)" ] ||
      fail "ombrin-discover gave no hint for the camera outside the subnet"
    ! camera_answers || fail "the camera answered before it was reached"
    state permanent >"$work/before.state"
    on_pc "$runner" add lan0 $camera 255.255.255.0 $camera_mac >"$work/runner.out" 2>&1 ||
      fail "the runner failed"
    [ "$(cat "$work/runner.out")" = 198.51.100.254 ] || fail "the runner printed no address"
    camera_answers || fail "the camera did not answer once reached"
    grep -q '^Enable = ' "$work/page" || fail "not the camera's page"
    on_pc "$runner" remove lan0 $camera >"$work/runner.out" 2>&1 || fail "the runner failed"
    expect_unchanged permanent
    ! camera_answers || fail "the camera still answered after remove"
    ;;

  *)
    echo "$0: unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS"
