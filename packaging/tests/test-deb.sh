#!/bin/sh
# The Debian package: lintian finds no error; dpkg installs it into a
# throwaway root, checking its dependencies against this machine's packages;
# the desktop entry, AppStream metainfo and man page there pass their
# validators; the installed program starts on the X display with the version
# in its caption; and purging it leaves no file behind.
#   test-deb.sh PACKAGE.deb
set -u
: "${DISPLAY:?test-deb.sh needs an X display (scripts/with-xvfb.sh)}"
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$(head -n 1 "$(dirname "$0")/../../VERSION")

work=$(mktemp -d)
qarvel_pid=""
cleanup() {
    [ -n "$qarvel_pid" ] && kill "$qarvel_pid" 2>/dev/null && wait "$qarvel_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints a command's output and fails when it said anything at all.
expect_silent() {
    what=$1
    shift
    out=$("$@" 2>&1) || fail "$what failed: $out"
    [ -z "$out" ] || fail "$what reported: $out"
}

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian found errors: $(grep -v 'running with root privileges' "$work/lintian.log")"

# The root's package database lists this machine's packages, so that dpkg
# checks the dependencies for real; their files are not there, so nothing is
# installed beside ours.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg --root="$root" -i "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg could not install $deb: $(grep -v 'files list file for package' "$work/dpkg.log")"

desktop="$root/usr/share/applications/qarvel.desktop"
[ -f "$desktop" ] || fail "no desktop entry at /usr/share/applications/qarvel.desktop"
expect_silent desktop-file-validate desktop-file-validate "$desktop"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/qarvel.svg" ] || fail "no icon in the hicolor theme"
appstream=$(appstreamcli validate-tree --no-net --no-color "$root" 2>&1) || fail "appstreamcli: $appstream"
[ "$appstream" = "✔ Validation was successful." ] || fail "appstreamcli reported: $appstream"
expect_silent "the man page" sh -c "man --warnings -l '$root/usr/share/man/man1/qarvel.1.gz' >/dev/null"
zcat "$root/usr/share/man/man1/qarvel.1.gz" | grep -q "\"Qarvel $version\"" || fail "the man page is not of version $version"
[ -f "$root/usr/share/qarvel/help/index.html" ] || fail "no help pages"

# The program finds its help pages beside it in the root, and writes its
# settings into the work folder rather than the user's.
XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$root/usr/bin/qarvel" >"$work/qarvel.log" 2>&1 &
qarvel_pid=$!
caption=""
i=0
while [ "$caption" != "Qarvel $version" ]; do
    i=$((i + 1))
    kill -0 "$qarvel_pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/qarvel.log")"
    [ $i -gt 300 ] && fail "no window captioned 'Qarvel $version' within 30 s (last caption seen: '$caption')"
    sleep 0.1
    window=$(xdotool search --pid "$qarvel_pid" --name '^Qarvel' 2>/dev/null | head -n 1)
    [ -n "$window" ] && caption=$(xdotool getwindowname "$window" 2>/dev/null)
done
kill "$qarvel_pid"
wait "$qarvel_pid" 2>/dev/null
qarvel_pid=""

dpkg --root="$root" --purge qarvel >"$work/dpkg.log" 2>&1 ||
    fail "dpkg could not remove qarvel: $(grep -v 'files list file for package' "$work/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o -print | grep -vx '\.')
[ -z "$left" ] || fail "purging left behind: $left"
echo "deb: ok"
