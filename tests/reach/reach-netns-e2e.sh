#!/usr/bin/env bash
# ombrin-reach on the namespace LAN of netns-reach-lan.sh, where the camera (198.51.100.168/24)
# sits outside the computer's subnet (192.0.2.1/24). Every change happens inside the test's
# namespaces, which go when it ends.
#
#   reach-netns-e2e.sh CASE REACH RUNNER CAMSIM DISCOVER
#
# CASE is one of:
#   refused  the helper refuses bad input and values that could hurt the computer, each with its
#            exit code and one short line, and changes nothing
#   clean    add, add again (a renewal), renew and remove leave the computer as it was
#   taken    a host that answers ARP for the first candidate makes the helper take the next
#   handmade renew and remove leave alone an address that an administrator put where the
#            helper's was, and drop the record
#   expiry   after the program that reached the camera is killed, and with no program run
#            afterwards, the address, route, neighbour entry and record go when their
#            (shortened) lifetime ends; a renewal makes them last longer
#   pinexpiry  the same for what pin adds
#   concurrent  four adds for one camera at once leave one address, one route, one entry
#   log      each change, and each expiry, goes to the system log with the user pkexec names
#   runner   the runner passes on the helper's refusal, and without CAP_NET_ADMIN asks pkexec
#            (stand-ins that refuse the password, are dismissed, or are missing) and says so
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

# ip flushes its output as it goes: a grep -q that stops early would make it fail, so what it
# prints is taken whole first.
expect_reached() {
  local address=$1 addresses
  addresses=$(ip -n "$pc" -4 address show dev lan0)
  grep -qE "inet $address/32 .*deprecated" <<<"$addresses" || fail "no deprecated /32 address $address"
  grep -qE 'valid_lft [0-9]+sec preferred_lft 0sec' <<<"$addresses" ||
    fail "the address has no lifetime"
  grep -qF "dev lan0 proto static scope link src $address" <<<"$(ip -n "$pc" route show "$camera/32")" ||
    fail "no host route to the camera from $address"
  grep -qF "lladdr $camera_mac PERMANENT" <<<"$(ip -n "$pc" neigh show "$camera" dev lan0)" ||
    fail "no pinned neighbour entry for the camera"
  [ "$(ip -n "$pc" route show | grep -c "198\\.51\\.100\\.")" -eq 1 ] ||
    fail "a route other than the host route reaches the camera's subnet"
}

# Whether the temporary address and every route through it are gone.
expired() {
  ! grep -qF 198.51.100.254 <<<"$(ip -n "$pc" -4 address show dev lan0)" &&
    ! grep -qF 198.51.100. <<<"$(ip -n "$pc" -4 route show table all)"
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
    # Up, but its other end is down: no carrier.
    ip -n "$pc" link add nocarrier0 type veth peer name nocarrier1
    ip -n "$pc" link set nocarrier0 up
    # A routed network behind a router on the LAN.
    ip -n "$pc" route add 10.50.0.0/16 via 192.0.2.20 dev lan0
    own_mac=$(ip -n "$pc" -br link show dev lan0 | awk '{print $3}')
    long_card=$(printf 'x%.0s' $(seq 5000))
    state neighbours >"$work/before.state"
    while read -r code arguments; do
      arguments=${arguments//OWN_MAC/$own_mac}
      arguments=${arguments//LONG_CARD/$long_card}
      # shellcheck disable=SC2086
      expect_exit "$code" $arguments
      # A refusal is one short line; bad usage adds the usage text after it.
      [ "$code" -eq 2 ] || [ "$(wc -l <"$work/err")" -eq 1 ] ||
        fail "ombrin-reach ${arguments:0:60} said more than one line: $(cat "$work/err")"
      [ "$(head -n 1 "$work/err" | wc -c)" -le 200 ] ||
        fail "ombrin-reach ${arguments:0:60} said too much: $(head -c 300 "$work/err")"
    done <<'TABLE'
2 flush lan0
2 add lan0 198.51.100.168 255.255.255.0
3 add nope0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add lo 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add down0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 add noarp0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
3 pin ../lan0 192.0.2.10 02:00:00:00:01:68
3 add LONG_CARD 198.51.100.168 255.255.255.0 02:00:00:00:01:68
4 add lan0 224.0.0.251 255.255.255.0 02:00:00:00:01:68
4 add lan0 198.51.100.255 255.255.255.0 02:00:00:00:01:68
5 add lan0 198.51.100.168 255.255.255.254 02:00:00:00:01:68
5 add lan0 198.51.100.168 255.0.255.0 02:00:00:00:01:68
5 add lan0 198.51.100.168 254.0.0.0 02:00:00:00:01:68
6 add lan0 198.51.100.168 255.255.255.0 ff:ff:ff:ff:ff:ff
6 add lan0 198.51.100.168 255.255.255.0 01:00:5e:00:00:fb
6 pin lan0 192.0.2.10 00:00:00:00:00:00
11 add nocarrier0 198.51.100.168 255.255.255.0 02:00:00:00:01:68
11 pin nocarrier0 192.0.2.10 02:00:00:00:01:68
12 add lan0 8.8.8.8 255.0.0.0 02:00:00:00:01:68
12 add lan0 172.32.0.7 255.255.255.0 02:00:00:00:01:68
13 add lan0 10.50.0.7 255.255.255.0 02:00:00:00:01:68
13 add lan0 192.0.2.50 255.255.255.0 02:00:00:00:01:68
14 pin lan0 192.0.2.254 02:00:00:00:01:68
14 pin lan0 192.0.2.20 02:00:00:00:01:68
15 add lan0 192.0.2.1 255.255.0.0 02:00:00:00:01:68
15 pin lan0 192.0.2.1 02:00:00:00:01:68
16 pin lan0 192.0.2.0 02:00:00:00:01:68
16 pin lan0 192.0.2.255 02:00:00:00:01:68
16 add lan0 192.0.2.255 255.255.0.0 02:00:00:00:01:68
17 add lan0 198.51.100.168 255.255.255.0 OWN_MAC
17 pin lan0 192.0.2.10 OWN_MAC
18 pin lan0 198.51.100.168 02:00:00:00:01:68
2 renew lan0
3 renew nope0 198.51.100.168
4 renew lan0 198.51.100
10 renew lan0 198.51.100.168
TABLE
    expect_unchanged neighbours
    # A refusal echoes a long argument cut short.
    expect_exit 3 add "$long_card" $camera 255.255.255.0 $camera_mac
    grep -qF "... (5000 bytes)" "$work/err" || fail "the long card name was not cut: $(head -c 300 "$work/err")"
    expect_exit 3 add "$(printf 'l\033[2J')" $camera 255.255.255.0 $camera_mac
    grep -qF 'l\x1B[2J' "$work/err" || fail "a control byte was echoed raw"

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
    expect_exit 13 add lan0 198.51.100.169 255.255.255.0 $camera_mac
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
    grep -qE 'valid_lft (59[0-9]|600)sec' <<<"$(ip -n "$pc" -4 address show dev lan0)" ||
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

  handmade)
    state neighbours >"$work/before.state"
    for command in renew remove; do
      expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
      # The helper's address lapsed and an administrator put the same one there by hand, to
      # stay.
      ip -n "$pc" address del 198.51.100.254/32 dev lan0
      ip -n "$pc" address add 198.51.100.254/32 dev lan0
      ip -n "$pc" -4 -o address show >"$work/handmade.addresses"
      if [ $command = renew ]; then
        expect_exit 10 renew lan0 $camera
      else
        expect_exit 0 remove lan0 $camera
      fi
      grep -qF "is not what this helper added: left alone" "$work/err" ||
        fail "$command did not say it left the address alone: $(cat "$work/err")"
      [ "$(ip -n "$pc" -4 -o address show)" = "$(cat "$work/handmade.addresses")" ] ||
        fail "$command changed the hand-made address"
      grep -qE '198\.51\.100\.254/32 .*valid_lft forever preferred_lft forever' \
        <<<"$(ip -n "$pc" -4 -o address show dev lan0)" ||
        fail "$command changed the hand-made address's lifetime"
      [ -z "$(ip -n "$pc" neigh show nud permanent)" ] ||
        fail "$command left the helper's neighbour entry"
      [ ! -e "$records/lan0@$camera" ] || fail "$command kept the record"
      ip -n "$pc" address del 198.51.100.254/32 dev lan0
      expect_unchanged neighbours
    done
    # Another prefix length at that address: renew adds no /32 beside it.
    expect_exit 0 add lan0 $camera 255.255.255.0 $camera_mac
    ip -n "$pc" address del 198.51.100.254/32 dev lan0
    ip -n "$pc" address add 198.51.100.254/25 dev lan0
    expect_exit 10 renew lan0 $camera
    addresses=$(ip -n "$pc" -4 address show dev lan0)
    ! grep -qF 198.51.100.254/32 <<<"$addresses" ||
      fail "renew added a /32 beside the hand-made address"
    grep -qF 198.51.100.254/25 <<<"$addresses" || fail "renew took away the hand-made address"
    ip -n "$pc" address del 198.51.100.254/25 dev lan0
    expect_unchanged neighbours
    ;;

  expiry)
    state neighbours >"$work/before.state"
    ip netns exec "$pc" env OMBRIN_REACH_RECORDS="$records" OMBRIN_REACH_LIFETIME=6 \
      "$runner" add lan0 $camera 255.255.255.0 $camera_mac --hold >"$work/runner.out" 2>&1 &
    holder=$!
    retry test -s "$work/runner.out" || fail "the runner did not reach the camera"
    added=$(date +%s.%N)
    [ "$(cat "$work/runner.out")" = 198.51.100.254 ] || fail "the runner did not reach the camera"
    expect_reached 198.51.100.254
    kill -KILL $holder
    wait $holder 2>/dev/null || true
    # A renewal 3 s in gives it 6 s from then: 7.5 s in, after the first lifetime, it is all
    # still there.
    sleep 3
    on_pc env OMBRIN_REACH_LIFETIME=6 "$reach" renew lan0 $camera >/dev/null ||
      fail "renew failed"
    renewed=$(date +%s.%N)
    sleep "$(awk "BEGIN { print $added + 7.5 - $(date +%s.%N) }")"
    expect_reached 198.51.100.254
    [ -e "$records/lan0@$camera" ] || fail "the record went before the renewed lifetime ended"
    # Nothing of the project runs from here on: the waiter left behind takes it all away.
    gone() { expired && [ -z "$(ip -n "$pc" neigh show nud permanent)" ] &&
      [ ! -e "$records/lan0@$camera" ]; }
    for ((tries = 0; tries < 150; tries++)); do
      gone && break
      sleep 0.1
    done
    gone || fail "the neighbour entry, address, route or record outlived the lifetime"
    took=$(awk "BEGIN { print $(date +%s.%N) - $renewed }")
    echo "expired $took s after the renewal (lifetime 6 s)"
    expect_unchanged neighbours
    expect_exit 10 renew lan0 $camera
    ;;

  pinexpiry)
    state neighbours >"$work/before.state"
    on_pc env OMBRIN_REACH_LIFETIME=2 "$reach" pin lan0 192.0.2.10 $camera_mac ||
      fail "pin failed"
    grep -qF "lladdr $camera_mac PERMANENT" <<<"$(ip -n "$pc" neigh show 192.0.2.10 dev lan0)" ||
      fail "no pinned neighbour entry"
    pin_gone() { [ -z "$(ip -n "$pc" neigh show nud permanent)" ] &&
      [ ! -e "$records/lan0@192.0.2.10" ]; }
    for ((tries = 0; tries < 80; tries++)); do
      pin_gone && break
      sleep 0.1
    done
    pin_gone || fail "the pinned entry or its record outlived the lifetime"
    expect_unchanged neighbours
    ;;

  concurrent)
    state neighbours >"$work/before.state"
    pids=()
    for n in 1 2 3 4; do
      on_pc "$reach" add lan0 $camera 255.255.255.0 $camera_mac >"$work/add$n.out" \
        2>"$work/add$n.err" &
      pids+=($!)
    done
    for n in 1 2 3 4; do
      wait "${pids[$((n - 1))]}" || fail "add $n failed: $(cat "$work/add$n.err")"
      [ "$(cat "$work/add$n.out")" = 198.51.100.254 ] || fail "add $n chose $(cat "$work/add$n.out")"
    done
    expect_reached 198.51.100.254
    [ "$(ip -n "$pc" -4 -o address show dev lan0 | grep -c /32)" -eq 1 ] ||
      fail "more than one temporary address"
    [ "$(ip -n "$pc" -4 route show table main | grep -c "^$camera ")" -eq 1 ] ||
      fail "more than one route to the camera"
    [ "$(ip -n "$pc" neigh show nud permanent | grep -c "^$camera ")" -eq 1 ] ||
      fail "more than one neighbour entry"
    expect_exit 0 remove lan0 $camera
    expect_unchanged neighbours
    ;;

  log)
    # The system log of the test: a socket at /dev/log in a mount namespace of the test's own,
    # read by a listener inside the computer's namespace.
    mkdir "$work/dev"
    touch "$work/dev/null"
    ip netns exec "$pc" python3 -c '
import socket, sys
log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
log.bind(sys.argv[1])
with open(sys.argv[2], "ab", 0) as lines:
    while True:
        lines.write(log.recv(4096) + b"\n")
' "$work/dev/log" "$work/syslog" &
    retry test -S "$work/dev/log" || fail "the log listener did not start"
    logged() {
      ip netns exec "$pc" unshare --mount --propagation private sh -c \
        'mount --bind /dev/null "$1/null" && mount --bind "$1" /dev && shift && exec "$@"' \
        sh "$work/dev" env OMBRIN_REACH_RECORDS="$records" PKEXEC_UID=65534 "$@"
    }
    state neighbours >"$work/before.state"
    logged "$reach" add lan0 $camera 255.255.255.0 $camera_mac >/dev/null ||
      fail "add failed"
    logged "$reach" remove lan0 $camera || fail "remove failed"
    logged env OMBRIN_REACH_LIFETIME=1 "$reach" pin lan0 192.0.2.10 $camera_mac ||
      fail "pin failed"
    expired_logged() { grep -q 'expired: what was added for 192.0.2.10 on lan0 is removed' "$work/syslog"; }
    retry expired_logged || fail "the expiry was not logged: $(cat "$work/syslog")"
    for said in "ombrin-reach\[[0-9]+\]: added for $camera on lan0: address 198.51.100.254/32 for 600 s, host route, neighbour entry to $camera_mac \(asked by nobody \(uid 65534\)\)" \
      "ombrin-reach\[[0-9]+\]: removed for $camera on lan0 \(asked by nobody \(uid 65534\)\)" \
      "ombrin-reach\[[0-9]+\]: pinned for 192.0.2.10 on lan0: neighbour entry to $camera_mac for 1 s \(asked by nobody \(uid 65534\)\)"; do
      grep -qE "$said" "$work/syslog" || fail "not logged: $said"
    done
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
      "reach-runner: the request for the administrator password was dismissed" ] ||
      fail "the runner did not say that pkexec refused"
    [ "$(cat "$work/pkexec.args")" = "$(realpath "$reach") add lan0 $camera 255.255.255.0 $camera_mac" ] ||
      fail "pkexec was not asked to run the helper with the request"
    # What pkexec says when the password typed was wrong.
    cat >"$work/bin/pkexec" <<'STANDIN'
#!/bin/sh
printf 'Error executing command as another user: Not authorized\n\nThis incident has been reported.\n' >&2
exit 127
STANDIN
    status=0
    ip netns exec "$pc" setpriv --bounding-set -net_admin env PATH="$work/bin:$PATH" \
      "$runner" add lan0 $camera 255.255.255.0 $camera_mac >"$work/runner.out" 2>&1 || status=$?
    [ $status -eq 1 ] || fail "the runner exited $status when the password was refused"
    [ "$(cat "$work/runner.out")" = \
      "reach-runner: the administrator password was not accepted" ] ||
      fail "the runner did not say that the password was refused: $(cat "$work/runner.out")"
    # Without pkexec.
    mkdir "$work/empty"
    status=0
    ip netns exec "$pc" setpriv --bounding-set -net_admin env PATH="$work/empty" \
      "$runner" add lan0 $camera 255.255.255.0 $camera_mac >"$work/runner.out" 2>&1 || status=$?
    [ $status -eq 1 ] || fail "the runner exited $status without pkexec"
    [ "$(cat "$work/runner.out")" = \
      "reach-runner: this needs pkexec, which is not installed (Debian package \"pkexec\")" ] ||
      fail "the runner did not say that pkexec is missing: $(cat "$work/runner.out")"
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
