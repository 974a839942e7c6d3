#!/usr/bin/env bash
# End-to-end discovery on a namespace LAN: ombrin-camsim on the camera side, ombrin-discover
# on the finder side.
#
#   discovery-e2e.sh CASE CAMSIM DISCOVER HOLD_UDP_PORT
#
# CASE: output | conflict | probe-bytes | fast-reply | port-held. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 CASE CAMSIM DISCOVER HOLD_UDP_PORT" >&2; exit 2; }
case_name=$1
camsim=$2
discover=$3
hold_udp_port=$4
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e-lan.sh"
lan_up "qd$$-$case_name"

start_camsim() {
  ip netns exec "$cam_ns" "$camsim" "$@" >"$work/camsim.log" 2>&1 &
  wait_for_line "$work/camsim.log" '^ombrin-camsim: .* listening on '
}

# Three cameras whose rows show the port rules; malformed datagrams around them must not show.
three_cameras=(
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80,0
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.0.0,192.0.2.254,8080,554
  --camera 0a:bb:cc:dd:ee:ff,192.0.2.12,255.255.255.128,192.0.2.129,0,9
  --tag 0102a0ff --extra 00112233445566778899aabbccddeeff01020304 --malformed
)

case $case_name in
  output)
    start_camsim "${three_cameras[@]}"
    ip netns exec "$finder_ns" "$discover" --timeout 1 >"$work/text.out" 2>"$work/text.err" ||
      fail "text run failed"
    ip netns exec "$finder_ns" "$discover" --timeout 1 --json >"$work/json.out" 2>"$work/json.err" ||
      fail "json run failed"
    # Sanitizer builds report races and leaks there.
    [ ! -s "$work/text.err" ] && [ ! -s "$work/json.err" ] || fail "ombrin-discover wrote to stderr"
    diff -u "$here/expected/three-cameras.txt" "$work/text.out" || fail "text output differs"
    diff -u "$here/expected/three-cameras.json" "$work/json.out" || fail "json output differs"
    ;;
  conflict)
    # Two factory-fresh cameras at one address, a third elsewhere.
    start_camsim --camera 02:00:00:00:00:01,192.0.2.10 --camera 02:00:00:00:00:02,192.0.2.10 \
      --camera 02:00:00:00:00:03,192.0.2.11
    ip netns exec "$finder_ns" "$discover" --timeout 1 --json >"$work/json.out" || fail "json run failed"
    python3 -m json.tool "$work/json.out" >/dev/null || fail "the output is not valid JSON"
    for camera in '"02:00:00:00:00:01".*"addressConflict": true' \
      '"02:00:00:00:00:02".*"addressConflict": true' '"02:00:00:00:00:03".*"addressConflict": false'; do
      grep -qE "$camera" "$work/json.out" || fail "no camera matching $camera"
    done
    ip netns exec "$finder_ns" "$discover" --timeout 1 --csv >"$work/csv.out" || fail "csv run failed"
    sort "$work/csv.out" | tr -d '\r' >"$work/csv.sorted"
    diff -u - "$work/csv.sorted" <<'LINES' || fail "csv output differs"
02:00:00:00:00:01,192.0.2.10,255.255.255.0,192.0.2.1,80,lan0,1,1
02:00:00:00:00:02,192.0.2.10,255.255.255.0,192.0.2.1,80,lan0,1,1
02:00:00:00:00:03,192.0.2.11,255.255.255.0,192.0.2.1,80,lan0,1,0
mac,ip,netmask,gateway,http_port,interface,same_subnet,address_conflict
LINES
    ;;
  probe-bytes)
    start_camsim "${three_cameras[@]}" --exit-after 1
    ip netns exec "$finder_ns" "$discover" --timeout 0.5 >"$work/text.out" || fail "run failed"
    wait_for_line "$work/camsim.log" '^answered '
    # Everything the simulator heard from the finder, and nothing more.
    grep -E '^(probe|datagram) from' "$work/camsim.log" >"$work/heard" || true
    [ "$(wc -l <"$work/heard")" -eq 1 ] || fail "expected exactly one datagram from the finder"
    grep -qE '^probe from 192\.0\.2\.1:[0-9]+, 7 bytes: 49 50 45 4e 49 53 02$' "$work/heard" ||
      fail "the finder's datagram is not the 7 probe bytes"
    ;;
  fast-reply)
    # The simulator answers each probe within microseconds of hearing it. A finder that probes
    # before its reply socket is bound loses such a reply often, but not every time, hence
    # several runs.
    # Each run ends before its second probe round (250 ms), so only the first is answered; 200 ms
    # leave a busy machine time to carry the reply.
    runs=5
    start_camsim --camera 02:fa:57:00:00:01,192.0.2.10
    for ((run = 1; run <= runs; run++)); do
      ip netns exec "$finder_ns" "$discover" --timeout 0.2 >"$work/text.out" || fail "run $run failed"
      [ "$(cat "$work/text.out")" = "192.0.2.10 02:fa:57:00:00:01 255.255.255.0 192.0.2.1 0 lan0" ] ||
        fail "run $run did not find the fast camera"
    done
    wait_for_line "$work/camsim.log" '^answered .*: 1 of 1 replies sent'
    [ "$(grep -c '^probe from' "$work/camsim.log")" -ge "$runs" ] || fail "fewer probes than runs"
    ;;
  port-held)
    ip netns exec "$finder_ns" "$hold_udp_port" 4000 >"$work/holder.log" 2>&1 &
    wait_for_line "$work/holder.log" '^holding$'
    status=0
    timeout 20 ip netns exec "$finder_ns" "$discover" --timeout 15 >"$work/text.out" \
      2>"$work/text.err" || status=$?
    [ "$status" -ne 0 ] || fail "exit status 0 although the port is held"
    [ "$status" -ne 124 ] || fail "did not end when the port could not be bound"
    # Diagnostics go to standard error, so that standard output holds only cameras.
    [ "$(cat "$work/text.err")" = "ERROR: SOCKET transmit test fails -98" ] ||
      fail "unexpected standard error"
    [ ! -s "$work/text.out" ] || fail "ombrin-discover wrote to standard output"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS: $case_name"
