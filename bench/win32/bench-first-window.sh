#!/usr/bin/env bash
# The Windows finder's first window against a bare dialog of the same template, both under the
# same Wine and Xvfb in a network namespace of their own (the finder probes as it starts).
#
#   bench-first-window.sh WINDOWS_BUILD [RUNS]
#
# Prints /usr/bin/time's wall seconds for each program, RUNS times (default 10), in turn, and
# the medians. Needs root; the Wine prefix lives in WINDOWS_BUILD.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 WINDOWS_BUILD [RUNS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
runs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
finder=$build/win32/ombrin-finder.exe
bare=$build/bench/win32/ombrin-bench-bare-dialog.exe

export WINEPREFIX=$build/wine-bench WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
source "$here/../../tests/netns/e2e-lan.sh"
lan_up "qb$$"
trap 'wineserver -k 2>/dev/null || true; lan_down' EXIT
desktop_up
wineserver -k 2>/dev/null || true
in_finder_ns "$here/../../tests/windows/start-wine.sh"

time_of() {
  /usr/bin/time -f %e "$here/first-window.sh" "$finder_ns" "$display" "$1" 2>&1 >/dev/null | tail -n 1
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One warm-up of each, not counted.
time_of "$bare" >/dev/null
time_of "$finder" >/dev/null
: >"$work/finder.times"
: >"$work/bare.times"
for ((run = 0; run < runs; run++)); do
  time_of "$finder" >>"$work/finder.times"
  time_of "$bare" >>"$work/bare.times"
done
echo "finder first window (s): $(tr '\n' ' ' <"$work/finder.times")"
echo "bare dialog first window (s): $(tr '\n' ' ' <"$work/bare.times")"
f=$(median <"$work/finder.times")
b=$(median <"$work/bare.times")
echo "median finder $f s, bare $b s, ratio $(awk -v f="$f" -v b="$b" 'BEGIN { printf "%.2f", f / b }')"
