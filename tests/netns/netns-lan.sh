#!/usr/bin/env bash
# A two-host LAN made of network namespaces, for tests that broadcast.
#
#   netns-lan.sh up NAME [CAMERA_ADDRESS...]
#   netns-lan.sh down NAME
#
# "up" creates the namespaces NAME-finder and NAME-cam (printed on stdout, one per line), joined
# by a veth pair named lan0 on both sides:
#   NAME-finder  192.0.2.1/24, default route on lan0, so 255.255.255.255 leaves through it;
#   NAME-cam     192.0.2.2/24 plus every CAMERA_ADDRESS (e.g. 192.0.2.10 192.0.2.11), so that
#                a simulator can serve each camera on its own address; default route on lan0.
# Both have lo up. Any failure removes what was made. NAME must be unique per caller (put the
# pid in it): instances run in parallel. The interfaces live inside the namespaces, so their
# names never clash between instances.
#
# "down" ends every process still running inside the namespaces and deletes both, and with them
# the veth pair; it succeeds when they are already gone.
# Needs root.
set -euo pipefail
source "$(dirname "$0")/namespaces.sh"

usage() {
  echo "usage: $0 up NAME [CAMERA_ADDRESS...] | $0 down NAME" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
name=$2
shift 2
check_lan_name "$name"
finder=$name-finder
cam=$name-cam

down() { remove_namespaces "$finder" "$cam"; }

up() {
  local address
  for address in "$@"; do
    [[ $address =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]] || { echo "$0: bad address: $address" >&2; exit 2; }
  done
  if any_namespace_exists "$finder" "$cam"; then
    echo "$0: namespaces of $name already exist" >&2
    exit 1
  fi

  trap down ERR
  ip netns add "$finder"
  ip netns add "$cam"
  ip -n "$finder" link add lan0 type veth peer name lan0 netns "$cam"

  ip -n "$finder" link set lo up
  ip -n "$finder" address add 192.0.2.1/24 dev lan0
  ip -n "$finder" link set lan0 up
  ip -n "$finder" route add default dev lan0

  ip -n "$cam" link set lo up
  ip -n "$cam" address add 192.0.2.2/24 dev lan0
  for address in "$@"; do
    ip -n "$cam" address add "$address/24" dev lan0
  done
  ip -n "$cam" link set lan0 up
  ip -n "$cam" route add default dev lan0
  trap - ERR

  echo "$finder"
  echo "$cam"
}

case $command in
  up) up "$@" ;;
  down) [ $# -eq 0 ] || usage; down ;;
  *) usage ;;
esac
