#!/usr/bin/env bash
# HttpGetClient over WinINet, under Wine, against the web server of the Linux ombrin-camsim on a
# namespace LAN: a body read with Basic credentials is the body curl reads, and refused
# credentials, a cancelled prompt, a missing page and a closed port give their result codes.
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
echo "PASS: http"
