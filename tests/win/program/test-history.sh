#!/bin/sh
# History: while following, each owner's change (xclip twice, then the
# probe, a Windows program) is listed once, newest first, with its owner;
# a snapshot chosen in the History window fills the list again while the
# probe still owns the clipboard.
. "$(dirname "$0")/program-lib.sh"

start_qarvel
set -- $(probe buttonpoint follow)
xdotool mousemove --sync "$1" "$2" click 1
i=0
until [ "$(probe following)" = yes ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "Follow did not turn on"
    sleep 0.25
done
for n in 1 2; do
    printf 'history change %s' "$n" >"$work/change$n"
    put_clipboard "application/x-qarvel-history-$n" "$work/change$n"
    wait_for_row "application/x-qarvel-history-$n" >/dev/null
done
start_helper owning "$QARVEL_BIN/QarvelProbe.exe" ownclipboard "owned by the probe" 20
wait_for_row CF_UNICODETEXT >/dev/null

probe command history >/dev/null
i=0
until history=$(probe historyrows) && [ -n "$history" ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "the History window did not list the snapshots"
    sleep 0.25
done
# The probe's, then xclip's second and first, one row each.
owner_of() { printf '%s\n' "$history" | sed -n "$1p" | cut -f2; }
# The Owner column names the program alone, without the tooltip's "Clipboard owner: ".
expect_eq "$(owner_of 1)" "QarvelProbe.exe" "the newest snapshot's owner"
count=$(printf '%s\n' "$history" | wc -l)
[ "$count" -ge 3 ] || fail "fewer than three snapshots: $history"
[ "$(printf '%s\n' "$history" | cut -f2 | grep -c 'QarvelProbe.exe')" -eq 1 ] ||
    fail "the probe's change is not listed once: $history"

# The second xclip change again, while the probe owns the clipboard.
probe historyshow 1 >/dev/null
rows=$(wait_for_row application/x-qarvel-history-2)
expect_eq "$(row_size "$rows" application/x-qarvel-history-2)" 16 "size of the snapshot's row"
printf '%s\n' "$rows" | cut -f1 | grep -qxF CF_UNICODETEXT &&
    fail "the probe's clipboard was read instead of the snapshot: $rows"
kill "$helper_pid" 2>/dev/null
wait "$helper_pid" 2>/dev/null
stop_qarvel
echo "history: ok"
