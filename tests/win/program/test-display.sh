#!/bin/sh
# Display: a double-click on a row and the Display button show the row's
# summary and its bytes; the bytes are the clipboard's own; a later paste
# leaves the label and the hex view on the entry displayed before.
. "$(dirname "$0")/program-lib.sh"
use_hooked_program

printf '\000\001\002\377\376\200\n\rQarvel' >"$work/binary"
convert -size 7x2 xc:blue "png:$work/png" || fail "ImageMagick could not draw the PNG"

start_qarvel
expect_eq "$(probe shown)" "0 none" "hex view before any display"

put_clipboard application/x-qarvel-test "$work/binary"
xdotool key ctrl+v
rows=$(wait_for_row application/x-qarvel-test)
size=$(row_size "$rows" application/x-qarvel-test)

# Display with no row selected changes nothing: once a later click has been
# handled, so has the click on Display.
set -- $(probe buttonpoint display)
xdotool mousemove --sync "$1" "$2" click 1
click_on hex
expect_eq "$(probe info)" "" "summary after Display without a selection"
# The button's tooltip must not cover the row clicked next.
wait_for_eq no "the toolbar's tooltip gone" probe tooltipshown

# Double-click on the row.
set -- $(probe rowpoint 0)
xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 100 1
wait_for_eq "application/x-qarvel-test, CONTENT, Size $size" "summary after a double-click" probe info
shown=$(probe shown)
case "$shown" in
"$size $(hex_of "$work/binary")"*) ;;
*) fail "the hex view does not show the pasted bytes: $shown" ;;
esac

# A second paste replaces the rows but not what is displayed.
put_clipboard image/png "$work/png"
xdotool key ctrl+v
rows=$(wait_for_row PNG)
expect_eq "$(probe info)" "application/x-qarvel-test, CONTENT, Size $size" "summary after a second paste"
expect_eq "$(probe shown)" "$shown" "hex view after a second paste"

# The Display button on a selected row.
probe select "$(row_index "$rows" PNG)" >/dev/null
set -- $(probe buttonpoint display)
xdotool mousemove --sync "$1" "$2" click 1
png_size=$(row_size "$rows" PNG)
wait_for_eq "PNG, CONTENT, Size $png_size" "summary after Display" probe info
case "$(probe shown)" in
"$png_size $(hex_of "$work/png")"*) ;;
*) fail "the hex view does not show the PNG's bytes: $(probe shown)" ;;
esac

stop_qarvel
echo "display: ok"
