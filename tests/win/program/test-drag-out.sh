#!/bin/sh
# Drag out: a row dragged from one Qarvel window onto another is listed
# there under its name with exactly its bytes, through real OLE between two
# processes; the window the drag started in refuses it. The source's
# Requests window lists what the target asked for and how the drop ended.
. "$(dirname "$0")/program-lib.sh"
use_hooked_program

# Picks the window the probe looks at.
on_window() {
    QARVEL_PROBE_WINDOW=$1
    export QARVEL_PROBE_WINDOW
}

# Presses at $1 $2, moves in steps to $3 $4 (two steps inside the target,
# as Wine wants) and lets go there.
drag() {
    xdotool mousemove --sync "$1" "$2" mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $(($1 + ($3 - $1) * step / 10)) $(($2 + ($4 - $2) * step / 10))
        sleep 0.15
    done
    xdotool mousemove --sync $(($3 + 5)) $(($4 + 5))
    sleep 0.3
    xdotool mouseup 1
}

printf 'dragged\000out\001\377 of the list' >"$work/binary"
size=$(wc -c <"$work/binary")

start_qarvel
source_window=$(probe windows)
"$WINELOADER" "$QARVEL_PROGRAM" </dev/null >"$work/target.log" 2>&1 &
target_pid=$!
trap 'kill $target_pid 2>/dev/null; cleanup' EXIT
window_count() { probe windows | grep -c .; }
wait_for_eq 2 "two Qarvel windows" window_count
target_window=$(probe windows | grep -vxF "$source_window")
on_window "$target_window"
probe move 800 300 >/dev/null || fail "the second window could not be moved"

on_window "$source_window"
put_clipboard application/x-qarvel-drag "$work/binary"
probe command paste >/dev/null
rows=$(wait_for_row application/x-qarvel-drag)
history_before=$(probe historyrows | grep -c .)
set -- $(probe rowpoint "$(row_index "$rows" application/x-qarvel-drag)")
from_x=$1 from_y=$2

# Onto its own window first: refused, so no drop is listed there.
set -- $(probe controlpoint hex)
drag "$from_x" "$from_y" "$1" "$2"

on_window "$target_window"
set -- $(probe controlpoint list)
drag "$from_x" "$from_y" "$1" "$2"
rows=$(wait_for_row application/x-qarvel-drag)
expect_eq "$(printf '%s\n' "$rows" | grep -c .)" 1 "rows dropped (the dragged one alone)"
expect_eq "$(row_size "$rows" application/x-qarvel-drag)" "$size" "the dropped size"
probe select 0 >/dev/null
probe command display >/dev/null
wait_for_eq "$size $(hex_of "$work/binary")" "the dropped bytes" probe shown

on_window "$source_window"
expect_eq "$(probe historyrows | grep -c .)" "$history_before" "snapshots of the source after its own drag"
requests=$(wait_for_request 'dropped, effect copy')
asked=$(printf '%s\n' "$requests" | awk -F'\t' '$3 == "application/x-qarvel-drag" && $4 ~ /^sent '"$size"' bytes/' | head -n 1)
[ -n "$asked" ] || fail "the target's request for the entry is not listed: $requests"
expect_eq "$(printf '%s' "$asked" | cut -f2)" Qarvel.exe "the program that asked for the dragged entry"

on_window "$target_window"
probe close >/dev/null
on_window "$source_window"
stop_qarvel
echo "drag-out: ok"
