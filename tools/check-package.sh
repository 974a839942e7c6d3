#!/usr/bin/env bash
# Makes the Debian package from a build (default: build/default) and checks it with Debian's own
# tools: lintian (no errors, no warnings that are not overridden), appstreamcli and
# desktop-file-validate (no remarks at all), xmllint against polkit's DTD for the polkit actions.
# Then unpacks it into a throwaway root, checks that every program's libraries resolve and runs
# the programs' --version and --help from there.
# Nothing is installed on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build/default}")
version=$(sed -n -E 's/^set\(CPACK_PACKAGE_VERSION "(.*)"\)$/\1/p' "$build/CPackConfig.cmake")
deb=$build/ombrin-finder_${version}_$(dpkg --print-architecture).deb
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || fail "cpack made no $deb"
echo "package: $deb"
dpkg-deb --field "$deb" Depends Recommends
# Without Qt's Wayland plugin a Wayland desktop gets the finder through XWayland.
dpkg-deb --field "$deb" Recommends | tr ',' '\n' | grep -qx ' *qt6-wayland *' ||
  fail "the package does not recommend qt6-wayland"

lintian --fail-on error,warning "$deb" || fail "lintian"
echo "lintian: no errors, no warnings"

dpkg -x "$deb" "$root"

for file in "$root"/usr/share/metainfo/*.metainfo.xml "$root"/usr/share/applications/*.desktop; do
  [ -f "$file" ] || fail "the package holds no ${file##*/}"
  case $file in
    *.xml) remarks=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli: $remarks" ;;
    *) remarks=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $remarks" ;;
  esac
  # Infos and hints count: the files are to be clean.
  if grep -qE '^[IWEP]: |: (hint|warning|error): ' <<<"$remarks"; then
    fail "${file##*/}: $remarks"
  fi
  echo "${file##*/}: clean"
done

for program in ombrin-finder ombrin-discover ombrin-config ombrin-camsim; do
  binary=$root/usr/bin/$program
  [ -x "$binary" ] || fail "the package holds no usr/bin/$program"
  missing=$(ldd "$binary" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program: libraries not found: $missing"
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "the package holds no manual page for $program"
done
helper=$root/usr/libexec/ombrin/ombrin-reach
[ -x "$helper" ] || fail "the package holds no usr/libexec/ombrin/ombrin-reach"
[ -f "$root/usr/share/man/man1/ombrin-reach.1.gz" ] || fail "the package holds no manual page for ombrin-reach"
[ ! -u "$helper" ] || fail "ombrin-reach is setuid: pkexec alone gives it privilege"
missing=$(ldd "$helper" | grep 'not found' || true)
[ -z "$missing" ] || fail "ombrin-reach: libraries not found: $missing"
echo "libraries: every program's resolve"

policy=$root/usr/share/polkit-1/actions/org.example.ombrin.finder.reach.policy
[ -f "$policy" ] || fail "the package holds no polkit actions for ombrin-reach"
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" ||
  fail "the polkit actions do not follow polkit's DTD"
# pkexec takes an action only for the program its annotation names: each must name the helper.
actions=$(xmllint --xpath 'count(//action)' "$policy")
named=$(xmllint --xpath "count(//action[annotate[@key='org.freedesktop.policykit.exec.path'] = \
  '/usr/libexec/ombrin/ombrin-reach'])" "$policy")
if [ "$actions" -ne "$named" ]; then
  fail "not every polkit action runs /usr/libexec/ombrin/ombrin-reach"
fi
# One action for each of the helper's commands, so that pkexec runs every one of them.
for command in add pin renew remove; do
  [ "$(xmllint --xpath "count(//action[annotate[@key='org.freedesktop.policykit.exec.argv1'] = \
    '$command'])" "$policy")" -eq 1 ] || fail "no single polkit action for ombrin-reach $command"
done
echo "polkit actions: valid, one for each command of the helper the package installs"

[ "$("$root/usr/bin/ombrin-discover" --version)" = "ombrin-discover $version" ] ||
  fail "ombrin-discover --version from the package"
"$root/usr/bin/ombrin-discover" --help >/dev/null || fail "ombrin-discover --help from the package"
[ "$("$root/usr/bin/ombrin-config" --version)" = "ombrin-config $version" ] ||
  fail "ombrin-config --version from the package"
"$root/usr/bin/ombrin-config" --help >/dev/null || fail "ombrin-config --help from the package"
"$helper" --help >/dev/null || fail "ombrin-reach --help from the package"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ombrin-finder" --version)" = \
  "ombrin-finder $version" ] || fail "ombrin-finder --version from the package"
echo "from the package: ombrin-discover and ombrin-config --version and --help, ombrin-reach --help, ombrin-finder --version run"
