#!/usr/bin/env bash
# ombrin-camsim's web servers on a namespace LAN: a SetIP sent from the finder's side moves
# the camera, and the next discovery answer and the web server follow it.
#
#   http-netns-e2e.sh CAMSIM DISCOVER
#
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 CAMSIM DISCOVER" >&2; exit 2; }
camsim=$1
discover=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../netns/e2e-lan.sh"
lan_up "qh$$" 192.0.2.10 192.0.2.20

# GET from the finder's side with Digest credentials; prints the body, fails on any error.
finder_get() {
  ip netns exec "$finder_ns" curl --silent --show-error --fail --max-time 5 --noproxy '*' \
    --digest --user admin:'pa ss' "$1"
}

ip netns exec "$cam_ns" "$camsim" --http \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,0 \
  --auth digest --auth-user admin --auth-password 'pa ss' \
  --ddns Enable=1 --ddns User=alice --ddns Info=online --ddns-crlf \
  --command-log "$work/commands.jsonl" >"$work/camsim.log" 2>&1 &
wait_for_line "$work/camsim.log" '^ombrin-camsim: .* listening on '
# HTTP port 0: the camera listens on a free port and its discovery answers carry that port.
port=$(sed -nE 's/^http 00:11:22:33:44:55 192\.0\.2\.10:([0-9]+)$/\1/p' "$work/camsim.log")
[ -n "$port" ] && [ "$port" -ne 0 ] || fail "no http line with a port"

ip netns exec "$finder_ns" "$discover" --timeout 1 >"$work/before.out" || fail "discovery failed"
[ "$(cat "$work/before.out")" = "192.0.2.10:$port 00:11:22:33:44:55 255.255.255.0 192.0.2.1 0 lan0" ] ||
  fail "unexpected camera before the move"

finder_get "http://192.0.2.10:$port/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=manually&CameraName=Hall%20%26%20door&IP=192.0.2.20&Netmask=255.255.255.0&Gateway=192.0.2.254" \
  >"$work/setip.out" || fail "SetIP failed"
wait_for_line "$work/camsim.log" "^http 00:11:22:33:44:55 192\\.0\\.2\\.20:$port\$"

ip netns exec "$finder_ns" "$discover" --timeout 1 >"$work/after.out" || fail "discovery failed"
[ "$(cat "$work/after.out")" = "192.0.2.20:$port 00:11:22:33:44:55 255.255.255.0 192.0.2.254 0 lan0" ] ||
  fail "the discovery answer did not follow the move"

finder_get "http://192.0.2.20:$port/GetDDNS.cgi" >"$work/ddns.out" || fail "GetDDNS at the new address failed"
printf 'Enable = 1\r\nUser = alice\r\nPass = \r\nDomainName = \r\nProxy = \r\nProxyUser = \r\nProxyPass = \r\nInfo = online\r\n' |
  cmp -s - "$work/ddns.out" || fail "unexpected GetDDNS reply"
if finder_get "http://192.0.2.10:$port/GetDDNS.cgi" >/dev/null 2>&1; then
  fail "the old address still answers"
fi

grep -qF '["CameraName","Hall & door"],["IP","192.0.2.20"]' "$work/commands.jsonl" ||
  fail "the command log lacks the decoded SetIP"
if grep -qF 'pa ss' "$work/commands.jsonl" "$work/camsim.log"; then
  fail "the password was written out"
fi
echo "PASS"
