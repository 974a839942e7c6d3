#!/usr/bin/env bash
# ombrin-config apply --reach on the namespace LAN of netns-reach-lan.sh, where the cameras sit
# at 198.51.100.168/24, outside the computer's subnet (192.0.2.1/24). ombrin-config runs the
# helper itself, as root inside the computer's namespace. Every change happens inside the test's
# namespaces, which go when it ends.
#
#   config-reach-e2e.sh CASE CAMSIM DISCOVER CONFIG
#
# CASE is one of:
#   refused  without --reach the row is refused before anything is sent, naming --reach
#   dry-run  --dry-run --reach says how the camera would be reached, and adds and sends nothing
#   moved    with --reach the camera is moved into 192.0.2.0/24 and reported "moved"; the
#            computer then holds the addresses, routes and neighbour entries it held before
#   killed   ombrin-config killed with SIGKILL while it waits for the camera's answer: the
#            address and the route go when their (shortened) lifetime ends
#   SIGINT, SIGTERM  the signal while ombrin-config waits for the first of two cameras at one
#            address to answer: it sends nothing to the second, and removes what it added
#   five     five cameras at one address, each given its own address from one file in one run
#   pinned   three cameras that share an address inside the computer's subnet, each given its
#            own address, reached by their MACs alone
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 CASE CAMSIM DISCOVER CONFIG" >&2; exit 2; }
case_name=$1
camsim=$2
discover=$3
config=$4
source "$(dirname "$0")/../netns/reach-e2e-lan.sh"

cameras=1
case $case_name in
  five) cameras=5 ;;
  SIGINT | SIGTERM) cameras=2 ;;
  pinned) cameras=3 ;;
esac
name=rc$$
reach_lan_up "$name" "$cameras"

# Camera N: its MAC, its namespace, and its simulator started there at the address, netmask and
# gateway of camera_at.
camera_at=$camera,255.255.255.0,198.51.100.1
camera_mac() { printf '02:00:00:00:%02x:68' "$1"; }
camera_ns() { if [ "$1" -eq 1 ]; then echo "$name-cam"; else echo "$name-cam$1"; fi; }
start_camera() {
  local n=$1
  shift
  ip netns exec "$(camera_ns "$n")" "$camsim" --http --camera "$(camera_mac "$n"),$camera_at,0" \
    --command-log "$work/commands$n.jsonl" "$@" >"$work/camsim$n.log" 2>&1 &
  retry grep -q 'listening on' "$work/camsim$n.log" || fail "simulator $n did not start"
}

# Runs ombrin-config apply on site.csv in the computer's namespace with the given options.
apply() {
  status=0
  ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" "$config" apply "$work/site.csv" \
    --timeout 1 "$@" >"$work/report.out" 2>"$work/report.err" || status=$?
  ! grep -qE 'Sanitizer|runtime error' "$work/report.err" || fail "a sanitizer reported"
}

# Whether the computer holds an address or a route in the cameras' subnet.
reached() {
  ip -n "$pc" -4 address show dev lan0 | grep -qF 198.51.100. ||
    ip -n "$pc" -4 route show table all | grep -qF 198.51.100.
}

# Starts ombrin-config in the background against a camera that answers 5 s late, and waits
# until it has reached the camera; sets config_pid.
apply_halfway() {
  start_camera 1 --http-delay 5000
  ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" OMBRIN_REACH_LIFETIME=2 \
    "$config" apply "$work/site.csv" --timeout 1 --reach >"$work/report.out" \
    2>"$work/report.err" &
  config_pid=$!
  retry reached || fail "ombrin-config did not reach the camera"
}

printf 'mac,ip,gateway\n%s,192.0.2.100,192.0.2.254\n' "$(camera_mac 1)" >"$work/site.csv"
mac=$(camera_mac 1)
case $case_name in
  refused)
    start_camera 1
    state neighbours >"$work/before.state"
    apply
    [ $status -eq 1 ] || fail "ombrin-config exited $status, not 1"
    [ "$(cat "$work/report.out")" = "$mac $camera 192.0.2.100 refused (line 2): the camera \
answered from outside the subnet of lan0; give --reach to reach it through a temporary address" ] ||
      fail "the row was not refused with the hint"
    [ ! -s "$work/commands1.jsonl" ] || fail "a request was sent"
    expect_unchanged neighbours
    ;;

  dry-run)
    start_camera 1
    state neighbours >"$work/before.state"
    apply --reach --dry-run
    [ $status -eq 0 ] || fail "ombrin-config exited $status, not 0"
    head -n 1 "$work/report.out" | grep -qxF "$mac $camera 192.0.2.100 not sent (dry run); \
the name is set to empty; the address is made fixed; reached through a temporary address in \
198.51.100.0/24 on lan0, removed after" || fail "the plan does not say how the camera is reached"
    [ ! -s "$work/commands1.jsonl" ] || fail "a request was sent"
    expect_unchanged neighbours
    ;;

  moved)
    start_camera 1
    state neighbours >"$work/before.state"
    apply --reach
    [ $status -eq 0 ] || fail "ombrin-config exited $status, not 0"
    [ "$(cat "$work/report.out")" = "$mac $camera 192.0.2.100 moved; the name is set to empty; \
the address is made fixed; reached through a temporary address in 198.51.100.0/24 on lan0, \
removed after" ] || fail "the camera was not reported moved"
    grep -qF '"query":"Cmd=SetIP.cgi&' "$work/commands1.jsonl" || fail "the camera got no SetIP"
    ip netns exec "$pc" "$discover" --timeout 1 --csv >"$work/after.csv" || fail "discovery failed"
    grep -qF "$mac,192.0.2.100,255.255.255.0,192.0.2.254," "$work/after.csv" ||
      fail "the camera does not answer at 192.0.2.100"
    expect_unchanged neighbours
    ;;

  killed)
    state >"$work/before.state"
    apply_halfway
    kill -KILL "$config_pid"
    wait "$config_pid" 2>/dev/null || true
    for ((tries = 0; tries < 100; tries++)); do
      reached || break
      sleep 0.1
    done
    ! reached || fail "the address or its route outlived the address's lifetime"
    state >"$work/after.state"
    diff -u "$work/before.state" "$work/after.state" || fail "the computer's network changed"
    ;;

  SIGINT | SIGTERM)
    start_camera 2
    printf '%s,192.0.2.102,192.0.2.254\n' "$(camera_mac 2)" >>"$work/site.csv"
    state neighbours >"$work/before.state"
    apply_halfway
    kill "-${case_name#SIG}" "$config_pid"
    status=0
    wait "$config_pid" || status=$?
    expected=143
    [ "$case_name" = SIGTERM ] || expected=130
    [ $status -eq $expected ] || fail "ombrin-config exited $status, not $expected"
    grep -qF "$mac $camera 192.0.2.100 " "$work/report.out" || fail "no report"
    grep -qF "$(camera_mac 2) $camera 192.0.2.102 not sent (interrupted);" "$work/report.out" ||
      fail "the second row was not reported interrupted"
    [ ! -s "$work/commands2.jsonl" ] || fail "a request was sent to the second camera"
    expect_unchanged neighbours
    ;;

  five)
    printf 'mac,ip,gateway\n' >"$work/site.csv"
    for n in 1 2 3 4 5; do
      start_camera "$n"
      printf '%s,192.0.2.1%d,192.0.2.254\n' "$(camera_mac "$n")" "$n" >>"$work/site.csv"
    done
    state neighbours >"$work/before.state"
    apply --reach
    [ $status -eq 0 ] || fail "ombrin-config exited $status, not 0"
    for n in 1 2 3 4 5; do
      grep -qE "^$(camera_mac "$n") $camera 192\\.0\\.2\\.1$n moved; " "$work/report.out" ||
        fail "camera $n was not reported moved"
      [ "$(grep -c '"query":"Cmd=SetIP.cgi&' "$work/commands$n.jsonl")" -eq 1 ] ||
        fail "camera $n did not get exactly one SetIP"
    done
    ip netns exec "$pc" "$discover" --timeout 1 --csv >"$work/after.csv" || fail "discovery failed"
    for n in 1 2 3 4 5; do
      grep -qF "$(camera_mac "$n"),192.0.2.1$n,255.255.255.0,192.0.2.254," "$work/after.csv" ||
        fail "camera $n does not answer at 192.0.2.1$n"
    done
    expect_unchanged neighbours
    ;;

  pinned)
    camera_at=192.0.2.50,255.255.255.0,192.0.2.254
    printf 'mac,ip\n' >"$work/site.csv"
    for n in 1 2 3; do
      ip -n "$(camera_ns "$n")" address add 192.0.2.50/24 dev lan0
      start_camera "$n"
      printf '%s,192.0.2.6%d\n' "$(camera_mac "$n")" "$n" >>"$work/site.csv"
    done
    state neighbours >"$work/before.state"
    apply
    [ $status -eq 1 ] || fail "without --reach ombrin-config exited $status, not 1"
    [ "$(grep -c 'refused (line [0-9]): another camera reports the same address; give --reach' \
      "$work/report.out")" -eq 3 ] || fail "the rows were not refused with the hint"
    apply --reach
    [ $status -eq 0 ] || fail "ombrin-config exited $status, not 0"
    for n in 1 2 3; do
      grep -qE "^$(camera_mac "$n") 192\.0\.2\.50 192\.0\.2\.6$n moved; .*; reached by its MAC \
through a neighbour entry on lan0, removed after\$" "$work/report.out" ||
        fail "camera $n was not reported moved"
      [ "$(grep -c '"query":"Cmd=SetIP.cgi&' "$work/commands$n.jsonl")" -eq 1 ] ||
        fail "camera $n did not get exactly one SetIP"
    done
    expect_unchanged neighbours
    ;;

  *)
    echo "$0: unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS"
