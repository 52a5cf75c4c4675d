#!/bin/sh
# A clipboard owner that stalls: the window keeps taking input while the
# paste waits, shows its progress, takes a repeated Ctrl+V, and lists the
# rows at once; the slow entry answers within Windows' own patience (30 s),
# so every row ends with its bytes. qarvel-cli.exe --list with a patience
# of 6 s ([Read] PatienceSeconds): the slow entry times out and the one
# after it still has its bytes. (100,000 entries, past
# the 65,536 handles a process has, are the unit test's: reading them takes
# Wine's OLE about 70 s, too long for a program test.)
. "$(dirname "$0")/program-lib.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits until Wine's clipboard serves the stalling owner's first entry: seen
# under load, a read right after the owner's start found none of its entries.
wait_for_stalling_owner() { wait_for_eq 5 "the stalling owner's first entry on Wine's clipboard" probe clipboarddata "Qarvel before"; }
stall_ms=8000

printf 'Hello, Qarvel!' >"$work/text"
start_qarvel
put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

# The stuck entry answers after 8 s, within its patience. The paste begins
# once the window knows of the new owner: told of it during the paste, the
# repeated Ctrl+V below would read again.
before=$(probe clipboardnumber)
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" stall 8 12
owner_pid=$helper_pid
wait_for_clipboard_change "$before" "the stalling owner"
wait_for_stalling_owner
cp "$work/started.out" "$work/owner.out"
started=$(now_ms)
xdotool key ctrl+v
i=0
until [ "$(probe progress)" != none ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "no progress shown while the paste waits"
    sleep 0.05
done
echo "progress while waiting: $(probe progress)"
ping=$(probe postping) || fail "the window did not handle a posted message while the paste waits"
echo "posted message handled in $ping ms while the paste waits"
[ "$ping" -lt 2000 ] || fail "the window took $ping ms to handle a posted message"
xdotool key ctrl+v
wait_for_row "Qarvel stuck" >/dev/null
listed=$(($(now_ms) - started))
rows=$(wait_for_settled_rows)
took=$(($(now_ms) - started))
wait_for_eq none "progress after the paste" probe progress
echo "rows listed after $listed ms, the last settled after $took ms, with an entry stalling $stall_ms ms"
expect_eq "$(printf '%s\n' "$rows" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t5
Qarvel after\tHGLOBAL\tCONTENT\t5')" "rows of the stalling owner (all rows: $rows; listed again now: $(probe rows))"
wait $owner_pid

# The command line, with a patience shorter than the stall: only the slow
# entry times out, within the stall and one patience for each entry.
set_read_patience 6
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" stall 8 30
owner_pid=$helper_pid
wait_for_stalling_owner
started=$(now_ms)
"$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" --list </dev/null >"$work/out" 2>"$work/err" &
cli_pid=$!
wait $cli_pid
cli_rc=$?
took=$(($(now_ms) - started))
echo "qarvel-cli.exe --list ended after $took ms with a stuck entry"
expect_eq "$cli_rc" 0 "exit code of --list ($(cat "$work/err"))"
[ "$took" -lt $((stall_ms + 3 * 6000)) ] || fail "--list took $took ms"
expect_eq "$(tr -d '\r' <"$work/out" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t0
Qarvel after\tHGLOBAL\tCONTENT\t5')" "--list of the stalling owner"
kill $owner_pid 2>/dev/null
wait $owner_pid

stop_qarvel
# The patience is this test's alone: later command lines read the same file.
rm -rf "$settings_folder"
echo "slow-clipboard: ok"
