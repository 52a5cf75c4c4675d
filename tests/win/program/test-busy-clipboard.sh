#!/bin/sh
# A clipboard that another program holds open. Wine's OleGetClipboard still
# answers success there (Windows would fail it), and the data object then
# gives no format enumerator: the inspection's assertion failure reaches the
# error box, the list is empty, and the program goes on and pastes again
# once the clipboard is free.
. "$(dirname "$0")/program-lib.sh"

printf 'Hello, Qarvel!' >"$work/text"
start_qarvel
put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

"$WINELOADER" "$QARVEL_BIN/QarvelProbe.exe" holdclipboard 5 </dev/null >"$work/holder.out" 2>&1 &
holder=$!
i=0
until grep -q holding "$work/holder.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the clipboard holder did not start: $(cat "$work/holder.out")"
    sleep 0.1
done

xdotool key ctrl+v
box=$(probe dialog Qarvel) || fail "no error box for the unreadable clipboard"
printf '%s\n' "$box" | grep -qxF "Assertion failure (Main, line 249)" || fail "unexpected error box: $box"
probe closedialog Qarvel >/dev/null
expect_eq "$(probe count)" 0 "rows while the clipboard is held"
wait $holder

point_at list
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

stop_qarvel
echo "busy-clipboard: ok"
