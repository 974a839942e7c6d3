#!/usr/bin/env bash
# Runs one function of a window test in a network namespace of its own, which has no card that
# can broadcast: only its loopback, down.
#
#   no-card-netns.sh TEST FUNCTION
#
# Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 2 ] || {
  echo "usage: $0 TEST FUNCTION" >&2
  exit 2
}
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: creating network namespaces needs root"
  exit 77
fi
source "$(dirname "$0")/../netns/namespaces.sh"

ns=qnocard$$
trap 'remove_namespaces "$ns"' EXIT
ip netns add "$ns"
ip netns exec "$ns" "$1" "$2"
