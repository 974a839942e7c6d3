#!/usr/bin/env bash
# ombrin-discover.exe under Wine on a namespace LAN where the Linux ombrin-camsim answers: it
# must print the same cameras as the Linux ombrin-discover in the same namespace.
#
#   discover-e2e.sh CAMSIM LINUX_DISCOVER WINDOWS_DISCOVER
#
# WINEPREFIX names a prefix of this test's own: Wine's server must start inside the finder's
# namespace, or the programs see the cards of the namespace where it started. Exit 77 (skipped)
# when not root, or when the Linux programs are not built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-lan.sh"
take_arguments CAMSIM LINUX_DISCOVER WINDOWS_DISCOVER -- "$@"
skip_unless_built "$camsim" "$linux_discover"
wine_lan_up "qw$$-discover"

camsim_up "$camsim" \
  --camera 00:11:22:33:44:55,192.0.2.10,255.255.255.0,192.0.2.1,80,0 \
  --camera 00:11:22:33:44:66,192.0.2.11,255.255.0.0,192.0.2.254,8080,554 \
  --camera 0a:bb:cc:dd:ee:ff,192.0.2.12,255.255.255.128,192.0.2.129,0,9 \
  --tag 0102a0ff --extra 00112233445566778899aabbccddeeff01020304 --malformed

wine_up

ip netns exec "$finder_ns" wine "$windows_discover" --timeout 1 --json \
  </dev/null >"$work/windows.out" 2>"$work/windows.err" || fail "the Windows run failed"
ip netns exec "$finder_ns" "$linux_discover" --timeout 1 --json \
  >"$work/linux.json" 2>"$work/linux.err" || fail "the Linux run failed"

# Windows ends its lines with CR LF.
tr -d '\r' <"$work/windows.out" >"$work/windows.json"
[ -s "$work/linux.json" ] && grep -q '"mac"' "$work/linux.json" || fail "the Linux run found no camera"
[ ! -s "$work/windows.err" ] || fail "ombrin-discover.exe wrote to stderr"
diff -u "$work/linux.json" "$work/windows.json" || fail "the Windows output differs"
echo "PASS: discover"
