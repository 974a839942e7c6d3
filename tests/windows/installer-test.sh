#!/usr/bin/env bash
# The Windows installer under the started Wine: a silent install into a folder of the build tree
# puts there every program of the zip, the uninstaller, a Start menu entry for the finder and
# the entry among the installed programs; a silent uninstall takes all of it away again.
#
#   installer-test.sh INSTALLER ZIP FOLDER
#
# WINEPREFIX names the started prefix; FOLDER must not be in use.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 INSTALLER ZIP FOLDER" >&2; exit 2; }
installer=$1
zip=$2
folder=$3
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ombrin finder'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ombrin finder"
link="$start_menu/Ombrin finder.lnk"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The uninstaller runs a copy of itself from the temporary folder and returns at once: what
# it removes goes a moment later.
wait_until_gone() {
  local tries
  for ((tries = 0; tries < 600; ++tries)); do
    [ ! -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

rm -rf "$folder"
# The programs, by the zip's list: the installer must install what the zip holds.
mapfile -t programs < <(cmake -E tar tf "$zip" | sed -n 's|^[^/]*/\([^/]*\.exe\)$|\1|p')
[ ${#programs[@]} -gt 0 ] || fail "the zip holds no program"

wine "$installer" /S "/D=$(winepath -w "$folder")" </dev/null >/dev/null 2>&1 ||
  fail "the installer failed"
for program in "${programs[@]}" Uninstall.exe; do
  [ -f "$folder/$program" ] || fail "$program was not installed"
done
[ -f "$link" ] || fail "no Start menu entry"
python3 - "$link" <<'CHECK' || fail "the Start menu entry does not start ombrin-finder.exe"
import sys
link = open(sys.argv[1], "rb").read()
name = "ombrin-finder.exe"
sys.exit(0 if name.encode() in link or name.encode("utf-16-le") in link else 1)
CHECK
registered=$(wine reg query "$key" /v DisplayVersion </dev/null 2>/dev/null | tr -d '\r')
grep -q "DisplayVersion.*$QUARN_VERSION" <<<"$registered" ||
  fail "not listed among the installed programs with version $QUARN_VERSION: $registered"
# An installed program starts.
version=$(wine "$folder/ombrin-discover.exe" --version </dev/null 2>/dev/null | tr -d '\r')
[ "$version" = "ombrin-discover $QUARN_VERSION" ] || fail "the installed ombrin-discover says: $version"

wine "$folder/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller failed"
wait_until_gone "$folder" || fail "the uninstaller left $(ls -A "$folder")"
wait_until_gone "$start_menu" || fail "the Start menu entry is left"
if wine reg query "$key" </dev/null >/dev/null 2>&1; then
  fail "still listed among the installed programs"
fi
echo "PASS: installer (${#programs[@]} programs)"
