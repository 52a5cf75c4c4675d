#!/bin/sh
# An entry that never answers: the first paste lists the rows within its
# deadlines; each paste after it, while the entry is still stuck, starts no
# helper of its own and says in its error box which entry of which owner
# keeps the clipboard closed; once the entry answers, a paste reads every
# entry again. Helpers are counted by name in winedbg's thread list.
. "$(dirname "$0")/program-lib.sh"

stuck_size() { row_size "$(probe rows)" "Qarvel stuck"; }
helpers() { "$WINELOADER" winedbg --command "info thread" </dev/null 2>/dev/null | grep -c "Qarvel clipboard helper"; }

# A patience of 3 s keeps the test short: each paste after the first gives
# up within it, and the first lists its rows within one for each entry.
set_read_patience 3
start_qarvel keep
before=$(probe clipboardnumber)
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" stall 120 120
owner_pid=$helper_pid
wait_for_clipboard_change "$before" "the stalling owner"

xdotool key ctrl+v
wait_for_row "Qarvel stuck" >/dev/null
rows=$(wait_for_settled_rows)
wait_for_eq none "progress after the first paste" probe progress
expect_eq "$(printf '%s\n' "$rows" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t0
Qarvel after\tHGLOBAL\tCONTENT\t0')" "rows of the first paste"
expect_eq "$(helpers)" 1 "helpers while an entry is stuck"

for paste in 2 3; do
    point_at list
    xdotool key ctrl+v
    # The box's text may be read while it is still being made: read again.
    tries=0
    until box=$(probe dialog Qarvel) && printf '%s\n' "$box" | grep -qF '"Qarvel stuck"'; do
        tries=$((tries + 1))
        [ $tries -gt 20 ] && break
        sleep 0.2
    done
    [ -n "$box" ] || fail "no error box for paste $paste while an entry is stuck"
    echo "paste $paste: $box"
    printf '%s\n' "$box" | grep -qF '"Qarvel stuck"' || fail "the error box names no entry: $box"
    printf '%s\n' "$box" | grep -qF 'QarvelClipboardOwner.exe' || fail "the error box names no owner: $box"
    probe closedialog Qarvel >/dev/null
done
expect_eq "$(helpers)" 1 "helpers after three pastes"

wine_run "$QARVEL_BIN/QarvelClipboardOwner.exe" release 0 0 >/dev/null || fail "the owner could not be released"
point_at list
xdotool key ctrl+v
wait_for_eq 5 "the stuck entry's size once it answers" stuck_size
rows=$(probe rows)
expect_eq "$(printf '%s\n' "$rows" | grep '^Qarvel')" "$(printf 'Qarvel before\tHGLOBAL\tCONTENT\t5
Qarvel stuck\tHGLOBAL/IStream\tCONTENT\t5
Qarvel after\tHGLOBAL\tCONTENT\t5')" "rows once the entry answers"

stop_qarvel
# The patience is this test's alone: later command lines read the same file.
rm -rf "$settings_folder"
kill "$owner_pid" 2>/dev/null
wait "$owner_pid" 2>/dev/null
echo "stuck-clipboard: ok"
