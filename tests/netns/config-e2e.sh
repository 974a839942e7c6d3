#!/usr/bin/env bash
# ombrin-config end to end on a namespace LAN: ombrin-camsim plays the cameras, ombrin-discover
# exports the list, the test edits it as a user would, ombrin-config applies it.
#
#   config-e2e.sh CASE CAMSIM DISCOVER CONFIG
#
# CASE: move | credentials | dry-run | ddns | occupied | unedited | one-edit | late-holder |
# swap | dropped | site-files. Exit 77 (skipped) when not root.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: $0 CASE CAMSIM DISCOVER CONFIG" >&2; exit 2; }
case_name=$1
camsim=$2
discover=$3
config=$4
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e-lan.sh"

# 20 cameras at 192.0.2.10 to .29; their new addresses are 100 higher. A camera outside the
# site may stand at 192.0.2.140.
addresses=(192.0.2.140)
for ((host = 10; host < 30; host++)); do
  addresses+=("192.0.2.$host" "192.0.2.$((host + 100))")
done
lan_up "qc$$-$case_name" "${addresses[@]}"

# Nineteen cameras behind Digest authentication and, in a second simulator, a twentieth behind
# Basic with the password given as $1.
start_cameras() {
  local last_password=$1
  shift
  ip netns exec "$cam_ns" "$camsim" --http --count 19 --first-address 192.0.2.10 \
    --auth digest --auth-user admin --auth-password site-secret \
    --command-log "$work/commands.jsonl" "$@" >"$work/camsim.log" 2>&1 &
  ip netns exec "$cam_ns" "$camsim" --http --camera 02:00:00:00:01:00,192.0.2.29 \
    --auth basic --auth-user admin --auth-password "$last_password" \
    --command-log "$work/commands-last.jsonl" "$@" >"$work/camsim-last.log" 2>&1 &
  wait_for_line "$work/camsim.log" '^ombrin-camsim: .* listening on '
  wait_for_line "$work/camsim-last.log" '^ombrin-camsim: .* listening on '
  (umask 077 && echo site-secret >"$work/password")
}

# No request reached any camera.
check_nothing_sent() {
  [ ! -s "$work/commands.jsonl" ] && [ ! -s "$work/commands-last.jsonl" ] ||
    fail "requests were sent"
}

# The exported list, each camera given its new address in the ip column.
export_and_edit() {
  ip netns exec "$finder_ns" "$discover" --timeout 1.5 --csv >"$work/list.csv" ||
    fail "ombrin-discover --csv failed"
  [ "$(tail -n +2 "$work/list.csv" | wc -l)" -eq 20 ] || fail "the export does not list 20 cameras"
  tr -d '\r' <"$work/list.csv" |
    awk -F, -v OFS=, 'NR > 1 { split($2, a, "."); $2 = a[1] "." a[2] "." a[3] "." a[4] + 100 } { print }' \
      >"$work/site.csv"
}

# Runs ombrin-config apply on site.csv and sets status; sanitizer builds report there too.
apply() {
  status=0
  ip netns exec "$finder_ns" "$config" apply "$work/site.csv" "$@" >"$work/report.out" \
    2>"$work/report.err" || status=$?
  check_diagnostics
}

check_diagnostics() {
  ! grep -qE 'Sanitizer|runtime error' "$work/report.err" || fail "a sanitizer reported"
}

# Every camera but those given answers by its MAC from its new address.
check_moved() {
  ip netns exec "$finder_ns" "$discover" --timeout 1.5 --json >"$work/after.json" ||
    fail "the second ombrin-discover failed"
  python3 - "$work/list.csv" "$work/after.json" "$@" <<'CHECK' || fail "a camera is not at its new address"
import csv, json, sys
before = {row["mac"]: row["ip"] for row in csv.DictReader(open(sys.argv[1], newline=""))}
after = {camera["mac"]: camera["ip"] for camera in json.load(open(sys.argv[2]))}
unmoved = set(sys.argv[3:])
for mac, ip in before.items():
    a, b, c, d = ip.split(".")
    expected = ip if mac in unmoved else f"{a}.{b}.{c}.{int(d) + 100}"
    if after.get(mac) != expected:
        sys.exit(f"{mac}: expected at {expected}, found at {after.get(mac)}")
CHECK
}

case $case_name in
  site-files)
    # Files as a spreadsheet saves them when "CSV" was not chosen, or edited carelessly. Each
    # is refused in one line that says why, with no byte of it raw on the terminal, before
    # anything is sent; an emptied row is skipped.
    start_cameras site-secret
    export_and_edit
    python3 - "$work" <<'FILES'
import sys, zipfile
work = sys.argv[1]
text = open(f"{work}/site.csv", encoding="utf-8").read()
with zipfile.ZipFile(f"{work}/workbook.xlsx", "w") as book:
    book.writestr("[Content_Types].xml", "<Types/>")
    book.writestr("xl/workbook.xml", "<workbook/>")
with zipfile.ZipFile(f"{work}/sheet.ods", "w") as book:
    book.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
open(f"{work}/utf16le.csv", "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
open(f"{work}/utf16be.csv", "wb").write(b"\xfe\xff" + text.encode("utf-16-be"))
open(f"{work}/utf16-nobom.csv", "wb").write(text.encode("utf-16-le"))
open(f"{work}/utf32.csv", "wb").write(b"\xff\xfe\x00\x00" + text.encode("utf-32-le"))
lines = text.splitlines()
nul = lines[:]
nul[1] = nul[1].replace(",", ",\x00", 1)
open(f"{work}/nul.csv", "w", encoding="utf-8").write("\n".join(nul) + "\n")
escape = lines[:]
escape[1] = escape[1].replace(",", ",\x1b[2J\x07", 1)
open(f"{work}/escape.csv", "w", encoding="utf-8").write("\n".join(escape) + "\n")
emptied = lines[:]
emptied[3] = "," * (lines[0].count(","))
open(f"{work}/emptied.csv", "w", encoding="utf-8").write("\n".join(emptied) + "\n")
FILES
    head -c 3000 /dev/urandom | tr -d '\000' >"$work/random.bin"
    printf 'mac,ip\n\000\001\002\003' >>"$work/random.bin"
    while IFS='|' read -r file look; do
      status=0
      ip netns exec "$finder_ns" "$config" apply "$work/$file" --dry-run >"$work/report.out" \
        2>"$work/report.err" || status=$?
      [ "$status" -eq 2 ] || fail "$file: exit status $status, expected 2"
      [ ! -s "$work/report.out" ] || fail "$file: a report came"
      expected="ombrin-config: $work/$file is not a CSV file ($look): save it as CSV, comma or semicolon separated, UTF-8"
      [ "$(cat "$work/report.err")" = "$expected" ] ||
        fail "$file: said $(cat -v "$work/report.err"), not $expected"
    done <<'TABLE'
workbook.xlsx|it looks like an Excel workbook
sheet.ods|it looks like an OpenDocument spreadsheet
utf16le.csv|it is UTF-16 text
utf16be.csv|it is UTF-16 text
utf16-nobom.csv|it looks like UTF-16 text
utf32.csv|it is UTF-32 text
nul.csv|it looks like a binary file
random.bin|it looks like a binary file
TABLE
    # A control byte in a cell is shown escaped, with the reason after it.
    status=0
    ip netns exec "$finder_ns" "$config" apply "$work/escape.csv" --dry-run >"$work/report.out" \
      2>"$work/report.err" || status=$?
    [ "$status" -eq 2 ] || fail "escape.csv: exit status $status, expected 2"
    ! LC_ALL=C grep -q "$(printf '[\001-\010\016-\037\177]')" "$work/report.err" ||
      fail "a control byte reached the terminal: $(cat -v "$work/report.err")"
    grep -qF 'line 2, column 2 (ip): \x1B[2J\x07' "$work/report.err" ||
      fail "the control bytes were not escaped: $(cat -v "$work/report.err")"
    grep -qF 'is not an IPv4 address' "$work/report.err" ||
      fail "the reason did not follow the escaped bytes: $(cat -v "$work/report.err")"
    # An emptied row: skipped, and the dry run says so; the other nineteen are planned.
    apply_file() { cp "$work/$1" "$work/site.csv"; shift; apply "$@"; }
    apply_file emptied.csv --dry-run
    [ "$status" -eq 0 ] || fail "emptied.csv: exit status $status: $(cat "$work/report.err")"
    [ "$(head -n 1 "$work/report.out")" = "line 4: empty, skipped" ] ||
      fail "the dry run did not say the empty line was skipped: $(head -n 3 "$work/report.out")"
    [ "$(grep -c 'not sent (dry run)' "$work/report.out")" -eq 19 ] ||
      fail "the other rows were not planned"
    check_nothing_sent
    ;;
  move)
    start_cameras site-secret
    export_and_edit
    apply --user admin --password-file "$work/password" --jobs 4
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    # An export has no name or dhcp column: the report says what SetIP does to both.
    [ "$(grep -c ' moved; the name is set to empty; the address is made fixed$' "$work/report.out")" -eq 20 ] ||
      fail "not every camera moved"
    [ ! -s "$work/report.err" ] || fail "a password file only its owner reads drew a warning"
    check_moved
    # Applied again, the same file changes nothing.
    : >"$work/commands.jsonl"
    : >"$work/commands-last.jsonl"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "second run: exit status $status, expected 0"
    [ "$(grep -c ' unchanged$' "$work/report.out")" -eq 20 ] || fail "the second run changed something"
    check_nothing_sent
    ;;
  credentials)
    start_cameras another-secret
    export_and_edit
    # The password reaches the program through the environment, never its command line.
    # While the program runs, its environment no longer shows the password: once a request has
    # reached a camera, the password was read long before.
    OMBRIN_PASSWORD=site-secret ip netns exec "$finder_ns" "$config" apply "$work/site.csv" \
      --user admin --json >"$work/report.out" 2>"$work/report.err" &
    config_pid=$!
    wait_for_line "$work/commands.jsonl" '"authorized":true'
    environment=$(tr '\0' '\n' <"/proc/$config_pid/environ") || fail "the program ended too soon"
    ! grep -q site-secret "/proc/$config_pid/environ" || fail "the environment still shows the password"
    status=0
    wait "$config_pid" || status=$?
    check_diagnostics
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    python3 - "$work/report.out" <<'CHECK' || fail "the report is not as expected"
import json, sys
rows = json.load(open(sys.argv[1]))
assert len(rows) == 20, len(rows)
failed = [row for row in rows if row["result"] != "moved"]
assert [row["mac"] for row in failed] == ["02:00:00:00:01:00"], failed
assert failed[0]["result"] == "failed: Save setting Error!", failed[0]
assert failed[0]["cause"] == \
    "The camera at 192.0.2.29 did not accept the user name and password.", failed[0]
CHECK
    ! grep -q site-secret "$work/report.out" "$work/report.err" "$work/commands.jsonl" ||
      fail "the password was printed or logged"
    check_moved 02:00:00:00:01:00
    # Again, with the text report: the moved cameras are unchanged, the refused one says why.
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 1 ] || fail "second run: exit status $status, expected 1"
    [ "$(grep -c ' unchanged$' "$work/report.out")" -eq 19 ] || fail "the second run changed something"
    grep -qx '02:00:00:00:01:00 192.0.2.29 192.0.2.129 failed: Save setting Error! The camera at 192.0.2.29 did not accept the user name and password.' \
      "$work/report.out" || fail "the text report does not give the cause"
    ;;
  dry-run)
    start_cameras site-secret
    export_and_edit
    apply --user admin --dry-run
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [ "$(grep -c ' not sent (dry run); the name is set to empty; the address is made fixed$' "$work/report.out")" -eq 20 ] ||
      fail "not every camera was found"
    [ "$(grep -c '^  GET http://192\.0\.2\.[0-9]*/Cmd\.cgi?Cmd=SetIP\.cgi&' "$work/report.out")" -eq 20 ] ||
      fail "not every request was shown"
    check_nothing_sent
    ;;
  ddns)
    start_cameras site-secret --ddns Enable=0 --ddns User=old-user --ddns Pass=old-pass \
      --ddns DomainName=keep.example --ddns ProxyPass=proxy-secret
    cat >"$work/site.csv" <<'FILE'
mac,ddns_enable,ddns_user,ddns_pass,ddns_domain,ddns_proxy_pass
02:00:00:00:00:00,1,new-user,,,
02:00:00:00:00:01,,,"new pass, with ""quotes""",,
FILE
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [ "$(grep -c ' set$' "$work/report.out")" -eq 2 ] || fail "not both cameras were set"
    python3 - "$work/commands.jsonl" <<'CHECK' || fail "SetDDNS did not carry the file's values over the device's"
import json, sys
sets = {}
for line in open(sys.argv[1]):
    record = json.loads(line)
    if record["path"] == "/SetDDNS.cgi" and record["status"] == 200:
        sets[record["mac"]] = dict(record["params"])
assert sorted(sets) == ["02:00:00:00:00:00", "02:00:00:00:00:01"], sets
first, second = sets["02:00:00:00:00:00"], sets["02:00:00:00:00:01"]
assert (first["Enable"], first["User"], first["Pass"], first["DomainName"]) == \
    ("true", "new-user", "old-pass", "keep.example"), first
assert (second["Enable"], second["User"], second["Pass"]) == \
    ("false", "old-user", 'new pass, with "quotes"'), second
assert first["ProxyPass"] == second["ProxyPass"] == "proxy-secret"
CHECK
    # The dry run shows the request with passwords hidden and the kept values marked.
    apply --dry-run
    grep -qF 'SetDDNS.cgi?Enable=(kept)&User=(kept)&Pass=***&DomainName=(kept)&Proxy=(kept)&ProxyUser=(kept)&ProxyPass=(kept)' \
      "$work/report.out" || fail "the dry run does not show the SetDDNS as expected"
    ;;
  occupied)
    # A move onto a camera that stays where it is would make two cameras share an address.
    start_cameras site-secret
    cat >"$work/site.csv" <<'FILE'
mac,ip
02:00:00:00:00:00,192.0.2.11
02:00:00:00:00:02,192.0.2.112
FILE
    chmod 644 "$work/password"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    diff -u - "$work/report.out" <<'REPORT' || fail "the report differs"
02:00:00:00:00:00 192.0.2.10 192.0.2.11 refused (line 2): camera 02:00:00:00:00:01 answers at 192.0.2.11 and stays there
02:00:00:00:00:02 192.0.2.12 192.0.2.112 moved; the name is set to empty; the address is made fixed
REPORT
    ! grep -q '"mac":"02:00:00:00:00:00"' "$work/commands.jsonl" || fail "the refused move was sent"
    grep -q "warning: $work/password can be read by other users" "$work/report.err" ||
      fail "a password file others can read drew no warning"
    ;;
  unedited)
    # An export applied as it is sends nothing and succeeds.
    start_cameras site-secret
    ip netns exec "$finder_ns" "$discover" --timeout 1.5 --csv >"$work/site.csv" ||
      fail "ombrin-discover --csv failed"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [ "$(grep -c ' unchanged$' "$work/report.out")" -eq 20 ] || fail "not every row is unchanged"
    check_nothing_sent
    ;;
  one-edit)
    # One edited row of an export: its camera only is sent anything.
    start_cameras site-secret
    ip netns exec "$finder_ns" "$discover" --timeout 1.5 --csv >"$work/list.csv" ||
      fail "ombrin-discover --csv failed"
    sed 's/^02:00:00:00:00:05,192\.0\.2\.15,/02:00:00:00:00:05,192.0.2.115,/' "$work/list.csv" >"$work/site.csv"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    [ "$(grep -c ' unchanged$' "$work/report.out")" -eq 19 ] || fail "not 19 rows unchanged"
    grep -q '^02:00:00:00:00:05 192\.0\.2\.15 192\.0\.2\.115 moved;' "$work/report.out" ||
      fail "the edited camera did not move"
    [ "$(python3 -c 'import json, sys; print(" ".join(sorted({json.loads(l)["mac"] for l in open(sys.argv[1])})))' "$work/commands.jsonl")" = 02:00:00:00:00:05 ] ||
      fail "requests reached other cameras"
    [ ! -s "$work/commands-last.jsonl" ] || fail "requests reached the last camera"
    ;;
  late-holder)
    # A camera outside the file answers 0.8 s after the others, at the address a row wants.
    start_cameras site-secret
    ip netns exec "$cam_ns" "$camsim" --http --probe-delay 800 \
      --camera 02:00:00:00:02:00,192.0.2.140 --command-log "$work/commands-late.jsonl" \
      >"$work/camsim-late.log" 2>&1 &
    wait_for_line "$work/camsim-late.log" '^ombrin-camsim: .* listening on '
    printf 'mac,ip\n02:00:00:00:00:00,192.0.2.140\n' >"$work/site.csv"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    diff -u - "$work/report.out" <<'REPORT' || fail "the report differs"
02:00:00:00:00:00 192.0.2.10 192.0.2.140 refused (line 2): camera 02:00:00:00:02:00 answers at 192.0.2.140 and stays there
REPORT
    check_nothing_sent
    [ ! -s "$work/commands-late.jsonl" ] || fail "the late camera was sent requests"
    ;;
  late-answer)
    # A camera without the others' credentials answers SetIP after the request has timed out,
    # and takes its new address 6 s later: the probe, not the reply, says that it moved.
    start_cameras site-secret
    ip netns exec "$cam_ns" "$camsim" --http --http-delay 4000 --move-delay 6000 \
      --camera 02:00:00:00:02:00,192.0.2.140 --command-log "$work/commands-late.jsonl" \
      >"$work/camsim-late.log" 2>&1 &
    wait_for_line "$work/camsim-late.log" '^ombrin-camsim: .* listening on '
    printf 'mac,ip\n02:00:00:00:02:00,192.0.2.150\n' >"$work/site.csv"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    diff -u - "$work/report.out" <<'REPORT' || fail "the report differs"
02:00:00:00:02:00 192.0.2.140 192.0.2.150 moved; the name is set to empty; the address is made fixed
REPORT
    ;;
  swap)
    # Two cameras that trade addresses would meet on one: refused before anything is sent.
    start_cameras site-secret
    printf 'mac,ip\n02:00:00:00:00:00,192.0.2.11\n02:00:00:00:00:01,192.0.2.10\n' >"$work/site.csv"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    diff -u - "$work/report.out" <<'REPORT' || fail "the report differs"
02:00:00:00:00:00 192.0.2.10 192.0.2.11 refused (line 2): the moves of lines 2 and 3 go round in a cycle: no camera can leave first; give one of them a free address in a run of its own
02:00:00:00:00:01 192.0.2.11 192.0.2.10 refused (line 3): the moves of lines 2 and 3 go round in a cycle: no camera can leave first; give one of them a free address in a run of its own
REPORT
    check_nothing_sent
    ;;
  dropped)
    # The cameras take their new address before they answer SetIP, and drop its connection; a
    # row whose camera holds the next row's address goes first.
    start_cameras site-secret --drop-setip
    printf 'mac,ip,name\n02:00:00:00:00:00,192.0.2.11,Porch\n02:00:00:00:00:01,192.0.2.111,Door\n' \
      >"$work/site.csv"
    apply --user admin --password-file "$work/password"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    diff -u - "$work/report.out" <<'REPORT' || fail "the report differs"
02:00:00:00:00:00 192.0.2.10 192.0.2.11 moved; the address is made fixed; sent once the camera of line 3 has left 192.0.2.11
02:00:00:00:00:01 192.0.2.11 192.0.2.111 moved; the address is made fixed
REPORT
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "PASS: $case_name"
