#!/bin/sh
# Decoded view: F3 opens a window beside the main one that interprets the
# displayed entry. HTML that an X program offers arrives as "HTML Format":
# its header is read, its offsets agree with the data and the comments, and
# the fragment is shown; choosing its line moves the hex view to it; long
# lines wrap on request. The view follows the display to the next entry,
# and reads an entry of a name no decoder knows by its bytes.
. "$(dirname "$0")/program-lib.sh"

printf '<html><body><b>Gr\303\274\303\237e</b> &amp; more</body></html>' >"$work/html"
convert -size 7x2 xc:blue "png:$work/png" || fail "ImageMagick could not draw the PNG"

# Waits until the decoded view shows text containing $1; prints all of it.
wait_for_decoded() {
    i=0
    while :; do
        decoded=$(probe decoded)
        case "$decoded" in *"$1"*) printf '%s\n' "$decoded"; return 0 ;; esac
        i=$((i + 1))
        [ $i -gt 40 ] && fail "the decoded view never showed '$1'; it shows:
$decoded"
        sleep 0.25
    done
}

use_hooked_program # for the hex view's current line
start_qarvel
put_clipboard text/html "$work/html"
xdotool key ctrl+v
rows=$(wait_for_row "HTML Format")
probe select "$(row_index "$rows" "HTML Format")" >/dev/null
probe command display >/dev/null
expect_eq "$(probe info)" "HTML Format, CONTENT, Size $(row_size "$rows" "HTML Format")" "summary before F3"

point_at list
xdotool key F3
decoded=$(wait_for_decoded "Fragment:")
expect_eq "$(printf '%s\n' "$decoded" | head -n 1)" "Decoded View - HTML Format" "the decoded view's caption"
expect_eq "$(printf '%s\n' "$decoded" | sed -n 2p)" "HTML Format" "the decoded view's title"
for field in "Version:" "StartHTML:" "EndHTML:" "StartFragment:" "EndFragment:"; do
    printf '%s\n' "$decoded" | grep -q "^$field" || fail "no $field line in the decoded view:
$decoded"
done
case "$decoded" in *Warnings*) fail "Wine's HTML Format drew warnings:
$decoded" ;; esac
case "$decoded" in *"<b>Grüße</b> &amp; more"*) ;; *) fail "the fragment is not shown:
$decoded" ;; esac

# A line that points into the bytes moves the hex view there; one that does
# not leaves it. Text line N is the probe's line N + 2, after the caption.
text_line() { # field
    printf '%s\n' "$decoded" | grep -n "^$1:" | head -n 1 | cut -d: -f1 | awk '{ print $1 - 2 }'
}
expect_eq "$(probe hexline)" 0 "the hex view's line before a line is chosen"
probe decodedline "$(text_line Version)" || fail "no Version line to choose"
expect_eq "$(probe hexline)" 0 "the hex view's line after choosing Version"
probe decodedline "$(text_line Fragment)" || fail "no Fragment line to choose"
fragment_line=$(probe hexline)
[ "$fragment_line" -gt 0 ] || fail "choosing the Fragment line left the hex view at line $fragment_line"
probe decodedline "$(text_line StartHTML)"
[ "$(probe hexline)" -gt 0 ] && [ "$(probe hexline)" -le "$fragment_line" ] ||
    fail "choosing StartHTML moved the hex view to line $(probe hexline), past the fragment's $fragment_line"

expect_eq "$(probe decodedwrap)" wrap "the text after the wrap toggle is clicked"
case "$(probe decoded)" in *"<b>Grüße</b> &amp; more"*) ;; *) fail "wrapping lost the text" ;; esac
expect_eq "$(probe decodedwrap)" nowrap "the text after the wrap toggle is clicked again"

[ -n "${QARVEL_SCREENSHOT:-}" ] && import -window root "$QARVEL_SCREENSHOT"

# The view stays on the screen (1280 pixels wide here) and sits beside the
# main window where one side has room for it.
set -- $(probe viewedges)
width=$(($3 - $2))
[ "$2" -ge 0 ] && [ "$3" -le 1280 ] || fail "the decoded view ($2 to $3) leaves the 1280-pixel screen"
if [ $(($1 + width)) -le 1280 ] || [ $(($4 - width)) -ge 0 ]; then
    [ "$2" -ge "$1" ] || [ "$3" -le "$4" ] ||
        fail "the decoded view ($2 to $3) overlaps the main window ($4 to $1) though a side has room"
fi

# Displaying another entry: the view follows. The view has the keyboard
# now; a click on the list gives it back.
put_clipboard image/png "$work/png"
click_on list
xdotool key ctrl+v
rows=$(wait_for_row PNG)
probe select "$(row_index "$rows" PNG)" >/dev/null
probe command display >/dev/null
decoded=$(wait_for_decoded "PNG image")
case "$decoded" in *"Image:"*"PNG, 7 × 2, "*) ;; *) fail "the PNG's size is not shown:
$decoded" ;; esac

# A name no decoder reads, holding text: read as text by its bytes.
printf 'Gr\303\274\303\237e under a name of its own\n' >"$work/note"
put_clipboard application/x-qarvel-note "$work/note"
click_on list
xdotool key ctrl+v
rows=$(wait_for_row application/x-qarvel-note)
probe select "$(row_index "$rows" application/x-qarvel-note)" >/dev/null
probe command display >/dev/null
decoded=$(wait_for_decoded "under a name of its own")
printf '%s\n' "$decoded" | grep -qx "Recognised by: *its bytes: UTF-8 text" || fail "the text is not said to be recognised by its bytes:
$decoded"

stop_qarvel
echo "decoded: ok"
