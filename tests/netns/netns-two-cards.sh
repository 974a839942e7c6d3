#!/usr/bin/env bash
# A finder with two network cards, each on its own camera segment, made of network namespaces.
#
#   netns-two-cards.sh up NAME
#   netns-two-cards.sh down NAME
#
# "up" creates three namespaces (printed on stdout, one per line):
#   NAME-finder  card lana 192.0.2.1/24 with the default route, card lanb 198.51.100.1/24;
#   NAME-sega    lana 192.0.2.2/24, the segment of the finder's first card;
#   NAME-segb    lanb 198.51.100.2/24, the segment of its second card.
# Each veth pair joins the finder to one segment. Every namespace has lo up, and each segment a
# default route on its card, so a simulator there broadcasts its replies back to the finder.
# Any failure removes what was made. NAME must be unique per caller (put the pid in it).
#
# "down" ends every process still running inside the namespaces and deletes them, and with them
# the veth pairs; it succeeds when they are already gone.
# Needs root.
set -euo pipefail
source "$(dirname "$0")/namespaces.sh"

usage() {
  echo "usage: $0 up|down NAME" >&2
  exit 2
}

[ $# -eq 2 ] || usage
command=$1
name=$2
check_lan_name "$name"
finder=$name-finder
sega=$name-sega
segb=$name-segb

down() { remove_namespaces "$finder" "$sega" "$segb"; }

# segment NAMESPACE CARD FINDER_ADDRESS SEGMENT_ADDRESS
segment() {
  local ns=$1 card=$2
  ip netns add "$ns"
  ip -n "$finder" link add "$card" type veth peer name "$card" netns "$ns"
  ip -n "$finder" address add "$3/24" dev "$card"
  ip -n "$finder" link set "$card" up
  ip -n "$ns" link set lo up
  ip -n "$ns" address add "$4/24" dev "$card"
  ip -n "$ns" link set "$card" up
  ip -n "$ns" route add default dev "$card"
}

up() {
  if any_namespace_exists "$finder" "$sega" "$segb"; then
    echo "$0: namespaces of $name already exist" >&2
    exit 1
  fi
  trap down ERR
  ip netns add "$finder"
  ip -n "$finder" link set lo up
  segment "$sega" lana 192.0.2.1 192.0.2.2
  segment "$segb" lanb 198.51.100.1 198.51.100.2
  ip -n "$finder" route add default dev lana
  trap - ERR
  echo "$finder"
  echo "$sega"
  echo "$segb"
}

case $command in
  up) up ;;
  down) down ;;
  *) usage ;;
esac
