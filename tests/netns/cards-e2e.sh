#!/usr/bin/env bash
# Discovery on a finder with two network cards (netns-two-cards.sh): a simulator on each
# segment; on segment A a camera in its subnet and one at an address outside both subnets, on
# segment B a camera that ignores the first probe it hears, as on a lossy link.
#
#   cards-e2e.sh discover CAMSIM OMBRIN_DISCOVER
#   cards-e2e.sh send-failure CAMSIM OMBRIN_DISCOVER
#   cards-e2e.sh window CAMSIM FINDER_CARDS_TEST
#
# discover: ombrin-discover finds all three, each with its card and subnet, and each segment
# hears exactly three probes, all from its own card's address. send-failure: every send on the
# first card fails (a firewall drops it on the way out); each round reports it once, after its
# retry, and the second card still probes and finds its camera. window: the Qt test with the
# real finder window checks its rows. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 discover|send-failure|window CAMSIM PROGRAM" >&2; exit 2; }
case_name=$1
camsim=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e-lan.sh"
cards_name="qc$$-$case_name"
lan_script_up netns-two-cards.sh "$cards_name"
finder_ns=$cards_name-finder

ip netns exec "$cards_name-sega" "$camsim" \
  --camera 02:00:00:00:0a:10,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 02:00:00:00:0a:50,203.0.113.50,255.255.255.0,203.0.113.1,8080 \
  >"$work/sega.log" 2>&1 &
ip netns exec "$cards_name-segb" "$camsim" --ignore-probes 1 \
  --camera 02:00:00:00:0b:20,198.51.100.20,255.255.255.0,198.51.100.1,80 \
  >"$work/segb.log" 2>&1 &
wait_for_line "$work/sega.log" '^ombrin-camsim: .* listening on '
wait_for_line "$work/segb.log" '^ombrin-camsim: .* listening on '

# Waits until the simulator's log has three probes, then leaves time for a fourth to show.
three_probes_heard() {
  local log=$1 tries
  for ((tries = 0; tries < 100; tries++)); do
    [ "$(grep -c '^probe from' "$log")" -ge 3 ] && break
    sleep 0.05
  done
  sleep 1
}

# Exactly three probes on each segment, each from the address of the finder's card there.
check_probes() {
  three_probes_heard "$work/sega.log"
  three_probes_heard "$work/segb.log"
  [ "$(grep -c '^probe from' "$work/sega.log")" -eq 3 ] || fail "segment A did not hear 3 probes"
  [ "$(grep -c '^probe from' "$work/segb.log")" -eq 3 ] || fail "segment B did not hear 3 probes"
  [ "$(grep -c '^probe from 192\.0\.2\.1:' "$work/sega.log")" -eq 3 ] ||
    fail "segment A heard a probe from another address"
  [ "$(grep -c '^probe from 198\.51\.100\.1:' "$work/segb.log")" -eq 3 ] ||
    fail "segment B heard a probe from another address"
  ! grep -q '^datagram from' "$work/sega.log" "$work/segb.log" || fail "a segment heard more than probes"
}

case $case_name in
  discover)
    ip netns exec "$finder_ns" "$program" --timeout 1.5 --json >"$work/json.out" 2>"$work/json.err" ||
      fail "json run failed"
    check_probes
    for camera in \
      '"ip": "192.0.2.10".*"interface": "lana", "sameSubnet": true' \
      '"ip": "203.0.113.50".*"interface": "lana", "sameSubnet": false' \
      '"ip": "198.51.100.20".*"interface": "lanb", "sameSubnet": true'; do
      grep -qE "$camera" "$work/json.out" || fail "no camera matching $camera"
    done
    [ "$(grep -c '"ip"' "$work/json.out")" -eq 3 ] || fail "not exactly three cameras"
    python3 -m json.tool "$work/json.out" >/dev/null || fail "the output is not valid JSON"

    ip netns exec "$finder_ns" "$program" --timeout 1 >"$work/text.out" 2>"$work/text.err" ||
      fail "text run failed"
    sort "$work/text.out" >"$work/text.sorted"
    diff -u - "$work/text.sorted" <<'LINES' || fail "text output differs"
192.0.2.10 02:00:00:00:0a:10 255.255.255.0 192.0.2.1 0 lana
198.51.100.20 02:00:00:00:0b:20 255.255.255.0 198.51.100.1 0 lanb
203.0.113.50:8080 02:00:00:00:0a:50 255.255.255.0 203.0.113.1 0 lana (outside this card's subnet: ombrin-config apply --reach can reach it)
LINES
    ;;
  send-failure)
    # A dropped datagram makes sendto fail with EPERM at once.
    ip netns exec "$finder_ns" nft -f - <<'RULES'
table inet quarn_test {
  chain out {
    type filter hook output priority 0;
    oifname "lana" udp dport 4000 drop
  }
}
RULES
    ip netns exec "$finder_ns" "$program" --timeout 1.5 >"$work/text.out" 2>"$work/text.err" ||
      fail "run failed"
    three_probes_heard "$work/segb.log"
    [ "$(grep -c '^probe from' "$work/sega.log")" -eq 0 ] || fail "segment A heard a probe"
    [ "$(grep -c '^probe from 198\.51\.100\.1:' "$work/segb.log")" -eq 3 ] ||
      fail "segment B did not hear 3 probes from its card"
    [ "$(grep -c '^ERROR:  SOCKET transmit test fails -1$' "$work/text.err")" -eq 3 ] ||
      fail "not one failure line per round"
    [ "$(wc -l <"$work/text.out")" -eq 1 ] || fail "not exactly one camera"
    grep -q '^198\.51\.100\.20 .* lanb$' "$work/text.out" || fail "the camera on card B is missing"
    ;;
  window)
    ip netns exec "$finder_ns" env QT_QPA_PLATFORM=offscreen "$program" >"$work/test.log" 2>&1 ||
      fail "the window test failed"
    # The test ends once its rows are right, which may be before the last round.
    [ "$(grep -c '^probe from' "$work/sega.log")" -eq "$(grep -c '^probe from 192\.0\.2\.1:' "$work/sega.log")" ] ||
      fail "segment A heard a probe from another address"
    [ "$(grep -c '^probe from' "$work/segb.log")" -eq "$(grep -c '^probe from 198\.51\.100\.1:' "$work/segb.log")" ] ||
      fail "segment B heard a probe from another address"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS: $case_name"
