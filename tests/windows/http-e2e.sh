#!/usr/bin/env bash
# HttpGetClient over WinINet, under Wine, against the web server of the Linux ombrin-camsim on a
# namespace LAN: a body read with Basic credentials is the body curl reads, and refused
# credentials, a cancelled prompt, a missing page and a closed port give their result codes.
# Then a camera that speaks only Digest: the right password reads the body that curl reads, and
# a wrong one is refused with the camera's failure sentence.
#
#   http-e2e.sh CAMSIM HTTP_GET_PROGRAM
#
# WINEPREFIX names a prefix of the namespace tests' own: Wine's server must start inside the
# finder's namespace. Exit 77 (skipped) when not root, or when ombrin-camsim is not built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-lan.sh"
take_arguments CAMSIM HTTP_GET_PROGRAM -- "$@"
skip_unless_built "$camsim"
wine_lan_up "qh$$-http" 192.0.2.10

camsim_up "$camsim" --camera 02:00:00:00:00:01,192.0.2.10 --http --auth basic \
  --auth-user admin --auth-password 'se cret' --ddns User=alice --ddns DomainName=cam.example.org
camsim_pid=$!

wine_up

get() { ip netns exec "$finder_ns" wine "$http_get_program" "$@" </dev/null 2>>"$work/wine.err"; }

get http://192.0.2.10/GetDDNS.cgi admin 'se cret' >"$work/windows.out" || fail "the program failed"
ip netns exec "$finder_ns" curl -sS -u 'admin:se cret' http://192.0.2.10/GetDDNS.cgi \
  >"$work/curl.body" || fail "curl failed"
grep -q alice "$work/curl.body" || fail "curl read no DDNS setting"
{ echo "result 0 prompts 1"; cat "$work/curl.body"; } | cmp - "$work/windows.out" ||
  fail "the body differs from curl's"

expect() {
  local expected=$1
  shift
  local first
  first=$(get "$@" | head -n 1)
  [ "$first" = "$expected" ] || fail "$*: '$first', expected '$expected'"
}
# Three prompts, each answer refused.
expect "result 8 prompts 3" http://192.0.2.10/GetDDNS.cgi admin wrong
expect "result 8 prompts 1" http://192.0.2.10/GetDDNS.cgi
expect "result 128 prompts 1" http://192.0.2.10/NoSuchPage.cgi admin 'se cret'
expect "result 64 prompts 0" http://192.0.2.10:81/GetDDNS.cgi

# The simulator again at the same address, as another camera that speaks only Digest.
kill "$camsim_pid" && wait "$camsim_pid" 2>/dev/null || true
camsim_up "$camsim" --camera 02:00:00:00:00:02,192.0.2.10 --http --auth digest --auth-user admin \
  --auth-password 'digest secret' --ddns User=bob --ddns DomainName=cam.example.org
# The answer names the target as sent, escapes and all.
url='http://192.0.2.10/GetDDNS.cgi?note=a%20b'
get "$url" admin 'digest secret' >"$work/windows.out" || fail "the program failed"
ip netns exec "$finder_ns" curl -sS --digest -u 'admin:digest secret' "$url" >"$work/curl.body" ||
  fail "curl failed over Digest"
grep -q bob "$work/curl.body" || fail "curl read no DDNS setting over Digest"
{ echo "result 0 prompts 1"; cat "$work/curl.body"; } | cmp - "$work/windows.out" ||
  fail "the body over Digest differs from curl's"
get "$url" admin wrong | tr -d '\r' >"$work/refused.out"
printf '%s\n' "result 8 prompts 3" \
  "The camera at 192.0.2.10 did not accept the user name and password." |
  cmp - "$work/refused.out" || fail "a wrong Digest password was not refused as it should be"
echo "PASS: http"
