#!/bin/sh
# A clipboard owner that stalls: the window keeps taking input while the
# paste waits, shows its progress, answers a repeated Ctrl+V with the read
# under way, and lists the rows within one deadline (5 s) per entry, the
# stuck entry and those after it failed with their offered media;
# qarvel-cli.exe --list ends within the same bound. Then a clipboard of
# more entries than the 65,536 handles a process has, each row with its own
# size (the unit test reads 100,000; here the list's filling bounds the count).
. "$(dirname "$0")/program-lib.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
deadline_ms=5000

printf 'Hello, Qarvel!' >"$work/text"
start_qarvel
put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

# The stuck entry answers after 8 s, past its deadline.
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" stall 8 12
owner_pid=$helper_pid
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
rows=$(wait_for_row "Qarvel stuck")
took=$(($(now_ms) - started))
echo "rows after $took ms with a stuck entry (deadline $deadline_ms ms per entry)"
[ "$took" -lt $((3 * deadline_ms + 2000)) ] || fail "the rows took $took ms"
expect_eq "$(printf '%s\n' "$rows" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t0
Qarvel after\tHGLOBAL\tCONTENT\t0')" "rows of the stalling owner"
expect_eq "$(probe progress)" none "progress after the paste"
wait $owner_pid
# A repeat of the running paste (the clipboard unchanged) did not read again.
grep -qxF "Qarvel before calls: 1" "$work/started.out" ||
    fail "the owner was read more than once: $(cat "$work/started.out")"

# The command line: the same rows within the same bound.
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" stall 8 10
owner_pid=$helper_pid
started=$(now_ms)
"$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" --list </dev/null >"$work/out" 2>"$work/err" &
cli_pid=$!
wait $cli_pid
cli_rc=$?
took=$(($(now_ms) - started))
echo "qarvel-cli.exe --list ended after $took ms with a stuck entry"
expect_eq "$cli_rc" 0 "exit code of --list ($(cat "$work/err"))"
[ "$took" -lt $((3 * deadline_ms + 2000)) ] || fail "--list took $took ms"
expect_eq "$(tr -d '\r' <"$work/out" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t0
Qarvel after\tHGLOBAL\tCONTENT\t0')" "--list of the stalling owner"
wait $owner_pid

# Each row keeps its own size (index % 251 + 1).
count=66000
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" many $count 300
owner_pid=$helper_pid
started=$(now_ms)
xdotool key ctrl+v
i=0
until [ "$(probe count)" = $count ]; do
    i=$((i + 1))
    [ $i -gt 1300 ] && fail "the list holds $(probe count) rows, not $count"
    sleep 0.1
done
echo "$count rows listed after $(($(now_ms) - started)) ms"
for row in 0 65527 65528 65529 65530 65536 65999; do
    expect_eq "$(probe row $row)" "$(printf 'Qarvel many\tHGLOBAL\tCONTENT\t%d' $((row % 251 + 1)))" "row $row"
done
kill $owner_pid 2>/dev/null
wait $owner_pid 2>/dev/null

stop_qarvel
echo "slow-clipboard: ok"
