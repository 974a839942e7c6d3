#!/usr/bin/env bash
# A LAN of network namespaces where a camera sits outside the computer's subnet, for the tests
# of ombrin-reach.
#
#   netns-reach-lan.sh up NAME [CAMERAS]
#   netns-reach-lan.sh down NAME
#
# "up" creates these namespaces (printed on stdout, one per line), each host joined by a veth
# pair to a bridge, and every one with lo up:
#   NAME-pc     the computer: lan0 192.0.2.1/24, default route via 192.0.2.254, which does
#               not answer;
#   NAME-cam    the camera: lan0 198.51.100.168/24 with MAC 02:00:00:00:01:68, default route
#               via 198.51.100.1, and no route to the computer's subnet;
#   NAME-camN   for N from 2 to CAMERAS (1 to 20, default 1): more cameras like it, at the same
#               address, with MAC 02:00:00:00:NN:68 (NN: N in two hex digits);
#   NAME-other  another host: lan0 up without an address, for tests to give it one;
#   NAME-sw     the bridge br0 that joins them.
# Any failure removes what was made. NAME must be unique per caller (put the pid in it).
#
# "down" ends every process still running inside the namespaces and deletes them, and with them
# the veth pairs and the bridge; it succeeds when they are already gone.
# Needs root.
set -euo pipefail
source "$(dirname "$0")/namespaces.sh"

usage() {
  echo "usage: $0 up|down NAME" >&2
  exit 2
}

[ $# -eq 2 ] || [ $# -eq 3 ] || usage
command=$1
name=$2
cameras=${3:-1}
check_lan_name "$name"
if ! [[ $cameras =~ ^[0-9]+$ ]] || [ "$cameras" -lt 1 ] || [ "$cameras" -gt 20 ]; then
  usage
fi
pc=$name-pc
cam=$name-cam
other=$name-other
sw=$name-sw
more_cams=()
for ((n = 2; n <= 20; n++)); do
  more_cams+=("$name-cam$n")
done

down() { remove_namespaces "$pc" "$cam" "${more_cams[@]}" "$other" "$sw"; }

# camera NAMESPACE PORT N: a camera at 198.51.100.168/24 with MAC 02:00:00:00:NN:68.
camera() {
  host "$1" "$2"
  ip -n "$1" link set lan0 address "$(printf '02:00:00:00:%02x:68' "$3")"
  ip -n "$1" address add 198.51.100.168/24 dev lan0
  ip -n "$1" link set lan0 up
  ip -n "$1" route add default via 198.51.100.1 dev lan0
}

# host NAMESPACE PORT: the namespace with lan0 plugged into the bridge as PORT.
host() {
  ip netns add "$1"
  ip -n "$sw" link add "$2" type veth peer name lan0 netns "$1"
  ip -n "$sw" link set "$2" master br0 up
  ip -n "$1" link set lo up
}

up() {
  if any_namespace_exists "$pc" "$cam" "${more_cams[@]}" "$other" "$sw"; then
    echo "$0: namespaces of $name already exist" >&2
    exit 1
  fi
  trap down ERR
  ip netns add "$sw"
  ip -n "$sw" link add br0 type bridge
  ip -n "$sw" link set br0 up

  host "$pc" pc
  ip -n "$pc" address add 192.0.2.1/24 dev lan0
  ip -n "$pc" link set lan0 up
  ip -n "$pc" route add default via 192.0.2.254 dev lan0

  camera "$cam" cam 1
  for ((n = 2; n <= cameras; n++)); do
    camera "$name-cam$n" "cam$n" "$n"
  done

  host "$other" other
  ip -n "$other" link set lan0 up
  trap - ERR
  echo "$pc"
  echo "$cam"
  for ((n = 2; n <= cameras; n++)); do
    echo "$name-cam$n"
  done
  echo "$other"
  echo "$sw"
}

case $command in
  up) up ;;
  down) down ;;
  *) usage ;;
esac
