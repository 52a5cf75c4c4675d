#!/bin/sh
# The Windows installer under Wine, in a prefix of its own. The release's
# setup program is 32-bit, which 64-bit Wine cannot run, so the same script
# is built here as a 64-bit setup program. Silent installs (/S): the 32-bit
# build on request (/32), then the 64-bit build, which must replace it; the
# installed program starts with the version in its caption and pastes from
# the X clipboard; the uninstaller removes every file, the shortcut and the
# registry entries.
#   test-installer.sh BUILD32 BUILD64
# The probe comes from BUILD64/bin (the program tests' QarvelProbe.exe).
set -u
[ $# -eq 2 ] || { echo "usage: $0 BUILD32 BUILD64" >&2; exit 2; }
build32=$(cd "$1" && pwd)
build64=$(cd "$2" && pwd)
packaging=$(cd "$(dirname "$0")/.." && pwd)

# The same time stamp in the installed and in the expected executables.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date +%s)}"

prefix_home=$(mktemp -d)
export WINEPREFIX=$prefix_home/prefix
# No menu entries for the Start-menu shortcut on the desktop running the test.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export QARVEL_BIN=$build64/bin QARVEL_SCRIPTS=$packaging/../scripts
# The program tests' helpers: probe, put_clipboard, wait_for_row, $version...
. "$QARVEL_SCRIPTS/../tests/win/program/program-lib.sh"
trap 'cleanup; wineserver -k >/dev/null 2>&1; rm -rf "$prefix_home"' EXIT

setup=$work/Qarvel-$version-setup-amd64.exe
"$packaging/windows/make-installer.sh" amd64-unicode "$setup" "$build32" "$build64" ||
    fail "the installer could not be built"

drive_c=$WINEPREFIX/drive_c
folder64="$drive_c/Program Files/Qarvel"
folder32="$drive_c/Program Files (x86)/Qarvel"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Qarvel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qarvel'

install() {
    wine_run "$setup" /S "$@" >/dev/null || fail "setup.exe /S $* exited with code $?"
}

# The installed folder holds exactly the build's installed files and the
# uninstaller.
expect_installed() {
    folder=$1
    build=$2
    rm -rf "$work/expected"
    cmake --install "$build" --prefix "$work/expected" --strip >/dev/null
    cp "$folder/Uninstall.exe" "$work/expected/" 2>/dev/null || fail "no Uninstall.exe in $folder"
    difference=$(diff -r "$work/expected" "$folder" 2>&1) || fail "$folder differs from the build: $difference"
    [ -f "$shortcut" ] || fail "no Start-menu shortcut"
}

registry_value() {
    wine_run reg query "$uninstall_key" /v "$1" | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}

expect_registered() {
    expect_eq "$(registry_value DisplayName)" Qarvel "DisplayName"
    expect_eq "$(registry_value DisplayVersion)" "$version" "DisplayVersion"
    expect_eq "$(registry_value Publisher)" Brindlecove "Publisher"
    expect_eq "$(registry_value InstallLocation)" "$1" "InstallLocation"
    expect_eq "$(registry_value UninstallString)" "\"$1\\Uninstall.exe\"" "UninstallString"
}

install /32
expect_installed "$folder32" "$build32"
expect_registered 'C:\Program Files (x86)\Qarvel'

install
[ -e "$folder32" ] && fail "installing the 64-bit build left the 32-bit one in place: $(ls "$folder32")"
expect_installed "$folder64" "$build64"
expect_registered 'C:\Program Files\Qarvel'
grep -q "name=\"Brindlecove.Qarvel\" version=\"$version\"" "$folder64/Qarvel.exe" ||
    fail "the installed program's manifest is not of version $version"

rm -rf "$settings_folder"
"$WINELOADER" "$folder64/Qarvel.exe" </dev/null >"$work/qarvel.log" 2>&1 &
qarvel_pid=$!
probe wait >/dev/null || fail "the installed program's window did not appear"
expect_eq "$(probe caption)" "Qarvel $version" "caption of the installed program"
point_at list
printf 'Installed and pasting' >"$work/text"
put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
rows=$(wait_for_row CF_UNICODETEXT)
expect_eq "$(row_size "$rows" CF_UNICODETEXT)" 44 "UTF-16 text with its terminator"
stop_qarvel

# The uninstaller copies itself elsewhere and returns at once: wait until
# its last step is done (the folder, then the shortcut, then the registry).
wine_run "$folder64/Uninstall.exe" /S >/dev/null || fail "Uninstall.exe /S exited with code $?"
registered_in() {
    wine_run reg query "$uninstall_key" "/reg:$1" >/dev/null 2>&1
}
i=0
while [ -e "$folder64" ] || [ -e "$shortcut" ] || registered_in 64 || registered_in 32; do
    i=$((i + 1))
    if [ $i -gt 300 ]; then
        [ -e "$folder64" ] && fail "the uninstaller left $(cd "$folder64" && ls -A) in $folder64"
        [ -e "$shortcut" ] && fail "the uninstaller left the Start-menu shortcut"
        for view in 64 32; do
            registered_in $view && fail "the uninstaller left $uninstall_key in the $view-bit registry view"
        done
    fi
    sleep 0.2
done
echo "installer: ok"
