#!/bin/sh
# Follow: the toolbar's toggle re-inspects whenever another program changes
# the clipboard, with no key pressed; the entry on show moves to the new row
# of its name; the list's tooltip names the clipboard's owner; the choice
# outlives the run.
. "$(dirname "$0")/program-lib.sh"
use_hooked_program

start_qarvel
expect_eq "$(probe following)" no "Follow when the settings file says nothing"
set -- $(probe buttonpoint follow)
xdotool mousemove --sync "$1" "$2" click 1
wait_for_eq yes "Follow after a click on its button" probe following

# Three owners, three inspections: each time the rows are the new owner's.
for n in 1 2 3; do
    printf 'change number %s' "$n" >"$work/change$n"
    put_clipboard "application/x-qarvel-follow-$n" "$work/change$n"
    rows=$(wait_for_row "application/x-qarvel-follow-$n")
    expect_eq "$(row_size "$rows" "application/x-qarvel-follow-$n")" 15 "size of change $n"
    [ "$n" -eq 1 ] || ! printf '%s\n' "$rows" | cut -f1 | grep -qxF "application/x-qarvel-follow-$((n - 1))" ||
        fail "change $n still lists the previous owner's type: $rows"
done

# The entry on show follows to the new bytes of the row of the same name.
printf 'short' >"$work/short"
put_clipboard text/x-qarvel-shown "$work/short"
rows=$(wait_for_row text/x-qarvel-shown)
probe select "$(row_index "$rows" text/x-qarvel-shown)" >/dev/null
probe command display >/dev/null
wait_for_eq "text/x-qarvel-shown, CONTENT, Size 5" "summary of the displayed entry" probe info
printf 'a longer text' >"$work/long"
put_clipboard text/x-qarvel-shown "$work/long"
i=0
until [ "$(probe info)" = "text/x-qarvel-shown, CONTENT, Size 13" ]; do
    i=$((i + 1))
    [ $i -gt 40 ] && fail "the displayed entry did not follow: $(probe info)"
    sleep 0.25
done
expect_eq "$(probe shown)" "13 $(hex_of "$work/long")" "bytes on show after the change"

# A Windows program's clipboard: the tooltip names its executable.
start_helper owning "$QARVEL_BIN/QarvelProbe.exe" ownclipboard "owned by the probe" 8
wait_for_row CF_UNICODETEXT >/dev/null
expect_eq "$(probe tooltip)" "Clipboard owner: QarvelProbe.exe" "the list's tooltip"
kill "$helper_pid" 2>/dev/null
wait "$helper_pid" 2>/dev/null

stop_qarvel
grep -q '^\[Follow\]' "$settings_folder/settings.ini" || fail "no Follow section in the settings file"
grep -q '^Enabled=1' "$settings_folder/settings.ini" || fail "Follow not kept as on"
start_qarvel keep
expect_eq "$(probe following)" yes "Follow after a restart"
stop_qarvel
echo "follow: ok"
