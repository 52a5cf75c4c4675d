#!/bin/sh
# The list's context menu acts on the row it was opened on: a right-click
# on the pasted row and Save in its menu save that row's bytes, though no
# entry is on show (Save saved the entry on show, so nothing here).
. "$(dirname "$0")/program-lib.sh"

printf 'clicked\001bytes' >"$work/clicked"
start_qarvel
put_clipboard 'application/x-qarvel-clicked' "$work/clicked"
xdotool key ctrl+v
rows=$(wait_for_row 'application/x-qarvel-clicked')
clicked=$(row_index "$rows" 'application/x-qarvel-clicked')
set -- $(probe rowpoint "$clicked")
xdotool mousemove --sync "$1" "$2" click 3
wait_for_eq 1 "the list's context menu" probe menushown
# Save's accelerator in the menu.
xdotool key s
mkdir "$work/chosen"
probe choosefile "Save As" "$(windows_path "$work/chosen/")" >/dev/null || fail "no Save As dialog"
i=0
until [ -n "$(ls "$work/chosen")" ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "Save wrote no file"
    sleep 0.25
done
saved="$work/chosen/$(ls "$work/chosen")"
cmp -s "$saved" "$work/clicked" || fail "Save wrote $(hex_of "$saved"), not the clicked row's bytes"

stop_qarvel
echo "context-save: ok"
