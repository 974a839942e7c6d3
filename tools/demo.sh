#!/usr/bin/env bash
# Shows the finder with three simulated cameras, without a camera and without touching the real
# network: the finder and the simulator run on a private two-namespace LAN. Needs root and a
# display (run it as `sudo -E tools/demo.sh` from a desktop session).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target ombrin-finder ombrin-camsim

name=ombrin-demo-$$
tests/netns/netns-lan.sh up "$name" 192.0.2.10 192.0.2.11 192.0.2.12 >/dev/null
simulator=
cleanup() {
  [ -z "$simulator" ] || kill "$simulator" 2>/dev/null || true
  wait 2>/dev/null || true
  tests/netns/netns-lan.sh down "$name"
}
trap cleanup EXIT

ip netns exec "$name-cam" build/default/tools/camsim/ombrin-camsim --http \
  --camera 00:1a:2b:3c:4d:10,192.0.2.10,255.255.255.0,192.0.2.1,80 \
  --camera 00:1a:2b:3c:4d:11,192.0.2.11,255.255.255.0,192.0.2.1,8080 \
  --camera 00:1a:2b:3c:4d:12,192.0.2.12,255.255.255.0,192.0.2.1,80 &
simulator=$!
ip netns exec "$name-finder" build/default/app/ombrin-finder
