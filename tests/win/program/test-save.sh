#!/bin/sh
# Save through the standard dialog, answered as a user would: Ctrl+S
# proposes a plain file name, also when the owner names its type '../../x',
# and accepting it in a folder writes the displayed entry's bytes there.
# (Save All writes through the same export as --save-all, whose program
# tests check the folder; driving Wine's folder browser from outside did
# not work here.)
. "$(dirname "$0")/program-lib.sh"

printf '\000\001hostile\377\376' >"$work/binary"
start_qarvel
put_clipboard '../../x' "$work/binary"
xdotool key ctrl+v
rows=$(wait_for_row '../../x')
probe select "$(row_index "$rows" '../../x')" >/dev/null
probe command display >/dev/null
wait_for_eq "../../x, CONTENT, Size $(wc -c <"$work/binary")" "summary of the displayed entry" probe info

xdotool key ctrl+s
mkdir "$work/chosen"
proposed=$(probe choosefile "Save As" "$(windows_path "$work/chosen/")") || fail "no Save As dialog"
proposed=$(printf '%s' "$proposed" | tr -d '\r')
[ "$proposed" = "_._x.bin" ] || fail "the dialog proposed '$proposed' for '../../x'"
i=0
until [ -f "$work/chosen/_._x.bin" ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "Save wrote no file"
    sleep 0.25
done
[ "$(ls "$work/chosen")" = "_._x.bin" ] || fail "Save wrote $(ls "$work/chosen")"
cmp -s "$work/chosen/_._x.bin" "$work/binary" || fail "the saved bytes differ from the owner's"

stop_qarvel
echo "save: ok"
