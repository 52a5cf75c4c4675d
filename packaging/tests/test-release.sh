#!/bin/sh
# What scripts/package.sh made: the setup program is a 32-bit installer, so
# that it runs on every Windows, and each portable zip holds its own build's
# program and the help file, all in one folder named after the release.
#   test-release.sh RELEASE_FOLDER
set -u
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 RELEASE_FOLDER" >&2; exit 2; }
release=$1
version=$(head -n 1 "$(dirname "$0")/../../VERSION")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

setup="$release/Qarvel-$version-setup.exe"
file "$setup" | grep -q 'PE32 executable (GUI) Intel 80386.*Nullsoft Installer' ||
    fail "$setup is not a 32-bit NSIS installer: $(file "$setup")"

for case in "win32|PE32 executable (GUI) Intel 80386" "win64|PE32+ executable (GUI) x86-64"; do
    build=${case%%|*}
    kind=${case#*|}
    zip="$release/Qarvel-$version-$build.zip"
    folder="Qarvel-$version-$build"
    listing=$(unzip -Z1 "$zip") || fail "cannot read $zip"
    outside=$(printf '%s\n' "$listing" | grep -v "^$folder/")
    [ -z "$outside" ] || fail "$zip holds files outside $folder: $outside"
    for name in Qarvel.exe Qarvel.chm; do
        printf '%s\n' "$listing" | grep -qxF "$folder/$name" || fail "$zip lacks $folder/$name"
    done
    unzip -q "$zip" -d "$work/$build" || fail "cannot unpack $zip"
    file "$work/$build/$folder/Qarvel.exe" | grep -q "$kind" ||
        fail "$zip's Qarvel.exe is not a $kind: $(file "$work/$build/$folder/Qarvel.exe")"
done
echo "release: ok"
