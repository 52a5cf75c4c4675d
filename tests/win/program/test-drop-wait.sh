#!/bin/sh
# A drop from a source whose GetData blocks: the window goes on handling
# what is posted to it while the drop waits, and the drop's rows come once
# the source answers. Esc, Ctrl+V or another drop during such a drop cancel
# it, and its bytes are never shown.
. "$(dirname "$0")/program-lib.sh"

start_qarvel

# Drags with the button held from $1,$2 onto the list.
drag_to_list() {
    from_x=$1 from_y=$2
    set -- $(probe controlpoint list)
    xdotool mousemove --sync $from_x $from_y mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $((from_x + ($1 - from_x) * step / 10)) $((from_y + ($2 - from_y) * step / 10))
        sleep 0.15
    done
    xdotool mousemove --sync $(($1 + 5)) $(($2 + 5))
    sleep 0.3
    xdotool mouseup 1
}

# The cancelled drop $1's blocked entry never shows its bytes.
expect_not_shown() {
    probe postping >/dev/null
    rows=$(probe rows)
    [ "$(row_size "$rows" "Qarvel Test Blocked $1")" = 4 ] && fail "the cancelled drop $1's bytes were shown: $rows"
    return 0
}

# Drags from a blocking source (its blocked format named "Qarvel Test
# Blocked $1") onto the list, and waits until that GetData blocks.
drop_blocking() {
    rm -f "$work/release"
    start_helper ready "$QARVEL_BIN/QarvelDragSource.exe" 40 40 block "$1" "Z:$work/release"
    drag_to_list 100 80
    i=0
    until grep -q blocking "$work/started.out"; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "the drop never asked for the blocked format: $(cat "$work/started.out")"
        sleep 0.1
    done
}

# Waits for the drag source $1 (its output in $2) to end.
wait_for_source() {
    i=0
    while kill -0 $1 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 300 ] && { kill $1; fail "the drag did not end: $(cat "$2")"; }
        sleep 0.1
    done
    wait $1
}

# Lets the source's GetData return and waits for the source to end.
release_source() {
    touch "$work/release"
    wait_for_source $helper_pid "$work/started.out"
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
expect_not_shown 2
printf '%s\n' "$rows" | cut -f1 | grep -qxF "Qarvel Test Blocked 1" ||
    printf '%s\n' "$rows" | cut -f1 | grep -qxF "Qarvel Test Blocked 2" ||
    fail "the list lost its rows: $rows"

# Ctrl+V: the paste takes the drop's place.
printf 'pasted' >"$work/pasted"
put_clipboard "Qarvel Drop Wait Paste" "$work/pasted"
drop_blocking 3
click_on list
xdotool key ctrl+v
wait_for_row "Qarvel Drop Wait Paste" >/dev/null
release_source
expect_not_shown 3

# Another drop, from a source that answers at once, takes the place of the
# one still waiting.
drop_blocking 4
first_pid=$helper_pid
"$WINELOADER" "$QARVEL_BIN/QarvelDragSource.exe" 40 200 </dev/null >"$work/second.out" 2>&1 &
second_pid=$!
i=0
until grep -q ready "$work/second.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the second drag source did not start"
    sleep 0.1
done
drag_to_list 100 240
wait_for_source $second_pid "$work/second.out"
grep -q "result=00040100 effect=1" "$work/second.out" ||
    fail "the second source was not told of a copy: $(cat "$work/second.out")"
i=0
until rows=$(probe rows) && [ "$(row_size "$rows" "Qarvel Test Bytes")" = 6 ] &&
    ! printf '%s\n' "$rows" | cut -f1 | grep -qxF "Qarvel Test Blocked 4"; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the second drop's rows did not replace the waiting one's: $rows"
    sleep 0.1
done
helper_pid=$first_pid
release_source
expect_not_shown 4

stop_qarvel
echo "drop-wait: ok"
