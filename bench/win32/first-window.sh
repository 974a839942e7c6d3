#!/bin/sh
# Starts a Windows program under Wine and ends it as soon as it shows its window, named
# "Ombrin finder" at first: the time this script takes is the time to the first window.
#
#   first-window.sh NAMESPACE DISPLAY PROGRAM
#
# The polling is bounded: 2000 looks, about 20 s.
ip netns exec "$1" env DISPLAY="$2" wine "$3" </dev/null >/dev/null 2>&1 &
program=$!
looks=0
until ip netns exec "$1" env DISPLAY="$2" xdotool search --onlyvisible --name '^Ombrin finder' \
  >/dev/null 2>&1; do
  looks=$((looks + 1))
  [ "$looks" -lt 2000 ] || { kill "$program"; exit 1; }
  sleep 0.01
done
kill "$program"
wait "$program" 2>/dev/null
exit 0
