#!/bin/sh
# A clipboard that another program holds open. Wine's OleGetClipboard still
# answers success there (Windows would fail it), and the data object then
# gives no format enumerator: the inspection's assertion failure reaches the
# error box as it always has, the list's tooltip names the program that
# holds the clipboard, the list is empty, and the program goes on and pastes
# again once the clipboard is free.
. "$(dirname "$0")/program-lib.sh"

printf 'Hello, Qarvel!' >"$work/text"
start_qarvel
put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

start_helper holding "$QARVEL_BIN/QarvelProbe.exe" holdclipboard 5

xdotool key ctrl+v
box=$(probe dialog Qarvel) || fail "no error box for the unreadable clipboard"
printf '%s\n' "$box" | grep -qxF "Assertion failure (Main, line 249)" || fail "unexpected error box: $box"
printf '%s\n' "$box" | grep -qF "held open" && fail "the error box names the holder: $box"
probe closedialog Qarvel >/dev/null
expect_eq "$(probe tooltip)" "Clipboard held open by QarvelProbe.exe" "the list's tooltip"
expect_eq "$(probe count)" 0 "rows while the clipboard is held"
wait $helper_pid

point_at list
xdotool key ctrl+v
wait_for_row CF_UNICODETEXT >/dev/null

stop_qarvel
echo "busy-clipboard: ok"
