#!/bin/sh
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: only what is missing is fetched.
set -eu

NEEDED="cmake ninja-build g++ pkg-config googletest libgtest-dev \
 g++-mingw-w64-i686 mingw-w64-tools wine wine64 g++-mingw-w64-x86-64 \
 xvfb xauth x11-xserver-utils xwayland xclip xdotool x11-utils imagemagick openbox sway weston wl-clipboard wtype \
 mutter kwin-wayland dbus-daemon qt6-base-dev qt6-wayland libwayland-dev libwayland-bin libxcb1-dev libxcb-res0-dev libxcb-xfixes0-dev libxcb-randr0-dev libgl-dev fp-utils clang-14 libfuzzer-14-dev file \
 at-spi2-core python3-pyatspi \
 nsis dpkg-dev lintian desktop-file-utils appstream man-db unzip time libssl-dev libicu-dev nlohmann-json3-dev zlib1g-dev libz-mingw-w64-dev"

missing=""
for p in $NEEDED; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
