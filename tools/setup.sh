#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Does nothing when all of them are already installed.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build mold pkgconf clang-format-15
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  libcurl4-openssl-dev libssl-dev libmicrohttpd-dev nlohmann-json3-dev libnl-route-3-dev
  # tests
  googletest libgtest-dev libgmock-dev
  iproute2 nftables xvfb xdotool xclip x11-apps imagemagick lighttpd curl
  fonts-cantarell fonts-dejavu-core fonts-liberation fonts-noto-core fonts-urw-base35
  # packaging: cpack -G DEB (file, dpkg-shlibdeps), manual pages, the package's checks (polkitd
  # holds the DTD of polkit actions)
  file dpkg-dev help2man lintian appstream desktop-file-utils libxml2-utils polkitd
  # the sanitizer builds (clang) and fuzzing
  clang libclang-rt-14-dev
  # the Windows build (mingw-w64, posix threads), its resources, and its tests under Wine
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools wine wine64 fonts-wine nsis
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
