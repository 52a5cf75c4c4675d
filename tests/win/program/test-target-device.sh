#!/bin/sh
# An owner whose target-device records lie about their sizes: the window and
# qarvel-cli.exe list every entry, the lying ones failed without bytes, the
# others with theirs.
. "$(dirname "$0")/program-lib.sh"

expected=$(printf 'Qarvel whole device\tHGLOBAL\tCONTENT\t7
Qarvel short device\tHGLOBAL\tCONTENT\t0
Qarvel device name outside\tHGLOBAL\tCONTENT\t0
Qarvel no device\tHGLOBAL\tCONTENT\t7')

start_qarvel
before=$(probe clipboardnumber)
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" devices 7 60
owner_pid=$helper_pid
wait_for_clipboard_change "$before" "the owner of lying records"

cli --list
expect_eq "$cli_rc" 0 "exit code of --list ($(cat "$work/err"))"
expect_eq "$(tr -d '\r' <"$work/out" | grep '^Qarvel')" "$expected" "--list of lying records"

xdotool key ctrl+v
rows=$(wait_for_row "Qarvel no device")
expect_eq "$(printf '%s\n' "$rows" | grep '^Qarvel')" "$expected" "rows of lying records"
kill -0 "$qarvel_pid" || fail "Qarvel ended"

stop_qarvel
kill "$owner_pid" 2>/dev/null
wait "$owner_pid" 2>/dev/null
echo "target-device: ok"
