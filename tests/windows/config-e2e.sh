#!/usr/bin/env bash
# ombrin-config.exe under Wine on a namespace LAN where the Linux ombrin-camsim plays two
# cameras behind Basic authentication: ombrin-discover.exe exports the list, the test gives each
# camera a new address in it, and ombrin-config.exe apply moves them with the password from a
# file; the Linux ombrin-discover then finds them at their new addresses. Applying the export
# again, with the password in OMBRIN_PASSWORD, moves them back, and the edited file applied with
# the password typed on a console (a terminal of its own) moves them again, the password not
# echoed. --reach is refused, and so is a run with neither a password nor a console to ask for
# one on.
#
#   config-e2e.sh CAMSIM LINUX_DISCOVER WINDOWS_DISCOVER WINDOWS_CONFIG
#
# WINEPREFIX names a prefix of the namespace tests' own: Wine's server must start inside the
# finder's namespace. Exit 77 (skipped) when not root, or when the Linux programs are not built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-lan.sh"
take_arguments CAMSIM LINUX_DISCOVER WINDOWS_DISCOVER WINDOWS_CONFIG -- "$@"
skip_unless_built "$camsim" "$linux_discover"
wine_lan_up "qy$$-config" 192.0.2.10 192.0.2.11 192.0.2.110 192.0.2.111

camsim_up "$camsim" --http --auth basic --auth-user admin --auth-password 'site secret' \
  --count 2 --first-address 192.0.2.10

wine_up

# A path of the Linux file system as the Windows programs name it: Wine's drive Z: is /.
windows_path() { echo "Z:${1//\//\\}"; }
in_wine() { ip netns exec "$finder_ns" wine "$@" </dev/null; }

in_wine "$windows_discover" --timeout 1 --csv >"$work/list.csv" 2>"$work/discover.err" ||
  fail "ombrin-discover.exe --csv failed"
[ "$(tail -n +2 "$work/list.csv" | wc -l)" -eq 2 ] || fail "the export does not list 2 cameras"
tr -d '\r' <"$work/list.csv" |
  awk -F, -v OFS=, 'NR > 1 { split($2, a, "."); $2 = a[1] "." a[2] "." a[3] "." a[4] + 100 } { print }' \
    >"$work/site.csv"
(umask 077 && echo 'site secret' >"$work/password")

# apply FILE [ARGUMENT...]: runs ombrin-config.exe apply on FILE and sets status.
apply() {
  local file=$1
  shift
  status=0
  in_wine "$windows_config" apply "$(windows_path "$file")" --timeout 1 "$@" >"$work/report.out" \
    2>"$work/report.err" || status=$?
}

# Both report lines say moved, and the run succeeded.
check_report_moved() {
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
  [ "$(tr -d '\r' <"$work/report.out" | grep -cE ' moved(;|$)')" -eq 2 ] ||
    fail "$1: the report does not say that both cameras moved"
}

apply "$work/site.csv" --reach
[ "$status" -eq 2 ] || fail "--reach: exit status $status, not 2"
grep -q 'not available on Windows yet' "$work/report.err" || fail "--reach was not refused"
[ ! -s "$work/report.out" ] || fail "--reach: a report came"

# Without a file, the variable or a console to ask on, nothing is sent.
apply "$work/site.csv" --user admin
[ "$status" -eq 2 ] || fail "no password: exit status $status, not 2"
grep -q 'no console to ask on' "$work/report.err" || fail "no password: not said"
[ ! -s "$work/report.out" ] || fail "no password: a report came"

apply "$work/site.csv" --user admin --password-file "$(windows_path "$work/password")"
check_report_moved "password file"
ip netns exec "$finder_ns" "$linux_discover" --timeout 1 --json >"$work/after.json" ||
  fail "ombrin-discover failed"
python3 - "$work/site.csv" "$work/after.json" <<'CHECK' || fail "a camera is not at its new address"
import csv, json, sys
planned = {row["mac"]: row["ip"] for row in csv.DictReader(open(sys.argv[1], newline=""))}
found = {camera["mac"]: camera["ip"] for camera in json.load(open(sys.argv[2]))}
if found != planned:
    sys.exit(f"planned {planned}, found {found}")
CHECK

# The export, unedited, holds the old addresses.
tr -d '\r' <"$work/list.csv" >"$work/back.csv"
OMBRIN_PASSWORD='site secret' apply "$work/back.csv" --user admin
check_report_moved "OMBRIN_PASSWORD"

# With neither, the password is asked on the console, here a terminal that script gives Wine:
# what is typed there is not echoed, and is taken.
mkfifo "$work/keys"
exec 3<>"$work/keys"
ip netns exec "$finder_ns" timeout 60 script -qfec \
  "wine '$windows_config' apply '$(windows_path "$work/site.csv")' --timeout 1 --user admin" /dev/null \
  <"$work/keys" >"$work/console.out" 2>&1 &
console=$!
wait_for_line "$work/console.out" 'Password for admin:'
printf 'site secret\r' >&3
status=0
wait "$console" || status=$?
exec 3>&-
[ "$status" -eq 0 ] || fail "console: exit status $status"
grep -q 'site secret' "$work/console.out" && fail "console: the password typed was echoed"
[ "$(grep -c ' moved;' "$work/console.out")" -eq 2 ] ||
  fail "console: the report does not say that both cameras moved"
echo "PASS: config"
