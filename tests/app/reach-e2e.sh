#!/usr/bin/env bash
# "Reach from this computer…" end to end on the namespace LAN of netns-reach-lan.sh: TEST (the Qt
# test binary with the real finder window) runs in the computer's namespace, where it runs
# ombrin-reach from the build tree as root, and starts CAMSIM in the cameras' namespaces.
#
#   reach-e2e.sh TEST CAMSIM NETNS_REACH_LAN
#
# The first camera's namespace holds 198.51.100.168/24, outside the computer's 192.0.2.1/24; the
# second and third also share 192.0.2.50/24 inside it; the test gives the other host addresses. Exit 77 (skipped) when not root. The
# namespaces, and whatever still runs in them, are removed on every path.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 TEST CAMSIM NETNS_REACH_LAN" >&2; exit 2; }
test_binary=$1
camsim=$2
lan=$3

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: creating network namespaces needs root"
  exit 77
fi

name=fr$$
records=$(mktemp -d)
cleanup() {
  "$lan" down "$name"
  rm -rf "$records"
}
trap cleanup EXIT
"$lan" up "$name" 3 >/dev/null
for shared in "$name-cam2" "$name-cam3"; do
  ip -n "$shared" address add 192.0.2.50/24 dev lan0
done

ip netns exec "$name-pc" env QT_QPA_PLATFORM=offscreen QUARN_CAMERA_NS="$name-cam" \
  QUARN_SHARED_NS="$name-cam2 $name-cam3" QUARN_OTHER_NS="$name-other" QUARN_CAMSIM="$camsim" \
  OMBRIN_REACH_RECORDS="$records/records" "$test_binary"
