#!/bin/sh
# Builds the Windows installer from the 32-bit and the 64-bit build folders
# (both built already):
#   make-installer.sh STUB OUTFILE BUILD32 BUILD64
# STUB is the setup program's own architecture: x86-unicode for the release,
# which runs on every Windows; amd64-unicode for a setup program that 64-bit
# Wine can run. Each build's install rules say what it ships, so a file added
# there ships without an edit here.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 STUB OUTFILE BUILD32 BUILD64" >&2; exit 2; }
stub=$1
outfile=$2
build32=$(cd "$3" && pwd)
build64=$(cd "$4" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT

# Paths are written into NSIS strings: refuse the characters that would need
# escaping there rather than escape them.
check_names() {
    if (cd "$1" && find . | grep -q '["$\\`]'); then
        echo "make-installer.sh: a file name in $1 holds a quote, dollar, backslash or backtick" >&2
        exit 1
    fi
}

windows_path() { printf '%s' "$1" | sed -e 's|^\./||' -e 's|^\.$||' -e 's|/|\\|g'; }

# File commands for one tree, each folder after its SetOutPath.
install_list() {
    (cd "$1" && find . -type d | LC_ALL=C sort) | while read -r dir; do
        sub=$(windows_path "$dir")
        printf 'SetOutPath "$INSTDIR%s"\n' "${sub:+\\$sub}"
        (cd "$1/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
            printf 'File "%s/%s"\n' "$1/$dir" "${file#./}"
        done
    done
}

# Delete commands for the files of both trees, then RMDir for their
# sub-folders, deepest first; the top folder is the uninstaller's own.
uninstall_list() {
    (cd "$tree32" && find . -type f; cd "$tree64" && find . -type f) | LC_ALL=C sort -u | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "$(windows_path "$file")"
    done
    (cd "$tree32" && find . -mindepth 1 -type d; cd "$tree64" && find . -mindepth 1 -type d) | LC_ALL=C sort -u -r |
        while read -r dir; do
            printf 'RMDir "$INSTDIR\\%s"\n' "$(windows_path "$dir")"
        done
}

# strip stamps the time into each executable's header unless told a fixed
# one: the last commit's time, so that the same sources give the same files.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
tree32=$lists/win32
tree64=$lists/win64
cmake --install "$build32" --prefix "$tree32" --strip >/dev/null
cmake --install "$build64" --prefix "$tree64" --strip >/dev/null
for tree in "$tree32" "$tree64"; do
    check_names "$tree"
    [ -f "$tree/Qarvel.exe" ] || { echo "make-installer.sh: no Qarvel.exe in $tree" >&2; exit 1; }
done
install_list "$tree32" >"$lists/files32.nsh"
install_list "$tree64" >"$lists/files64.nsh"
uninstall_list >"$lists/unfiles.nsh"

mkdir -p "$(dirname "$outfile")"
# The 64-bit build's Product.nsh: both builds configure it from VERSION alike.
makensis -V2 -WX -NOCD -INPUTCHARSET UTF8 \
    "-DPRODUCT_NSH=$build64/packaging/Product.nsh" "-DSTUB=$stub" "-DOUTFILE=$(cd "$(dirname "$outfile")" && pwd)/$(basename "$outfile")" \
    "-DFILES32=$lists/files32.nsh" "-DFILES64=$lists/files64.nsh" "-DUNFILES=$lists/unfiles.nsh" \
    "$here/Qarvel.nsi"
