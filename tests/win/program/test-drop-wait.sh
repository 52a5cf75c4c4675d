#!/bin/sh
# A drop from a source whose GetData blocks: the window goes on handling
# what is posted to it while the drop waits, and the drop's rows come once
# the source answers; Esc during such a drop cancels it, and its bytes are
# never shown.
. "$(dirname "$0")/program-lib.sh"

start_qarvel

# Drags from a blocking source (its blocked format named "Qarvel Test
# Blocked $1") onto the list, and waits until that GetData blocks.
drop_blocking() {
    rm -f "$work/release"
    start_helper ready "$QARVEL_BIN/QarvelDragSource.exe" 40 40 block "$1" "Z:$work/release"
    set -- $(probe controlpoint list)
    xdotool mousemove --sync 100 80 mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $((100 + ($1 - 100) * step / 10)) $((80 + ($2 - 80) * step / 10))
        sleep 0.15
    done
    xdotool mousemove --sync $(($1 + 5)) $(($2 + 5))
    sleep 0.3
    xdotool mouseup 1
    i=0
    until grep -q blocking "$work/started.out"; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "the drop never asked for the blocked format: $(cat "$work/started.out")"
        sleep 0.1
    done
}

# Lets the source's GetData return and waits for the source to end.
release_source() {
    touch "$work/release"
    i=0
    while kill -0 $helper_pid 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 300 ] && { kill $helper_pid; fail "the drag did not end: $(cat "$work/started.out")"; }
        sleep 0.1
    done
    wait $helper_pid
}

drop_blocking 1
# The source holds its GetData until told: whatever the window answers now,
# it answers while the drop waits.
probe postping >/dev/null || fail "a message posted to the list was not handled while the drop waited"
grep -q unblocked "$work/started.out" && fail "the blocked GetData returned before the window answered"
release_source
grep -q "result=00040100 effect=1" "$work/started.out" ||
    fail "the source was not told of a copy: $(cat "$work/started.out")"
rows=$(wait_for_row "Qarvel Test Blocked 1")
expect_eq "$(row_size "$rows" "Qarvel Test Bytes")" 6 "the dragged bytes"
expect_eq "$(row_size "$rows" CF_UNICODETEXT)" 26 "the dragged Unicode text"

drop_blocking 2
# The press on the source took the keyboard; a click gives it back (and is
# itself handled while the drop waits).
click_on list
xdotool key Escape
# Cancelled: the drop no longer waits, though the source's GetData still does.
wait_for_eq none "progress after Esc" probe progress
probe postping >/dev/null || fail "the window did not answer after Esc"
release_source
probe postping >/dev/null
rows=$(probe rows)
[ "$(row_size "$rows" "Qarvel Test Blocked 2")" = 4 ] && fail "the cancelled drop's bytes were shown: $rows"
printf '%s\n' "$rows" | cut -f1 | grep -qxF "Qarvel Test Blocked 1" ||
    printf '%s\n' "$rows" | cut -f1 | grep -qxF "Qarvel Test Blocked 2" ||
    fail "the list lost its rows: $rows"

stop_qarvel
echo "drop-wait: ok"
