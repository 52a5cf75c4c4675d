#!/bin/sh
# Paste from the X clipboard: Ctrl+V for text, HTML, a PNG and an unknown
# binary type; Enter and Ctrl+Enter in the list; Ctrl+V (but not Enter)
# with the focus in the hex view. Also the focus at start and the tab order.
. "$(dirname "$0")/program-lib.sh"

printf 'Hello, Qarvel!' >"$work/text"
printf '<b>bold</b> words' >"$work/html"
convert -size 5x3 xc:red "png:$work/png" || fail "ImageMagick could not draw the PNG"
printf '\000\001\002\377\376\200\n\r' >"$work/binary"

start_qarvel
expect_eq "$(probe focus)" list "focus when the window opens"
xdotool key Tab
expect_eq "$(probe focus)" hex "focus after Tab"
xdotool key Tab
expect_eq "$(probe focus)" list "focus after a second Tab (the panel holds nothing focusable)"
xdotool key shift+Tab
expect_eq "$(probe focus)" hex "focus after Shift+Tab"
xdotool key shift+Tab

put_clipboard UTF8_STRING "$work/text"
xdotool key ctrl+v
rows=$(wait_for_row CF_UNICODETEXT)
# Wine offers UTF-8 text as Unicode, ANSI and OEM text plus the locale.
expect_eq "$(row_size "$rows" CF_UNICODETEXT)" 30 "UTF-16 text with its terminator"
expect_eq "$(row_size "$rows" CF_TEXT)" 15 "ANSI text with its terminator"
expect_eq "$(row_size "$rows" CF_LOCALE)" 0 "the locale, not offered as global memory"
expect_eq "$(printf '%s\n' "$rows" | awk -F'\t' '$1 == "CF_TEXT" { print $2 "|" $3 }')" "HGLOBAL/IStream|CONTENT" \
    "media and aspect of CF_TEXT"

put_clipboard text/html "$work/html"
xdotool key ctrl+v
rows=$(wait_for_row "HTML Format")
[ "$(row_size "$rows" "HTML Format")" -gt "$(wc -c <"$work/html")" ] || fail "HTML Format lacks its header: $rows"

put_clipboard image/png "$work/png"
xdotool key ctrl+v
rows=$(wait_for_row PNG)
[ "$(row_size "$rows" PNG)" -ge "$(wc -c <"$work/png")" ] || fail "PNG is shorter than the image: $rows"

put_clipboard application/x-qarvel-test "$work/binary"
xdotool key ctrl+v
rows=$(wait_for_row application/x-qarvel-test)
[ "$(row_size "$rows" application/x-qarvel-test)" -ge 8 ] || fail "the binary type lost bytes: $rows"
expect_eq "$(printf '%s\n' "$rows" | wc -l)" 1 "rows of a clipboard with one unknown type"

# Enter and Ctrl+Enter typed in the list paste as well.
put_clipboard text/html "$work/html"
xdotool key Return
wait_for_row "HTML Format" >/dev/null
put_clipboard image/png "$work/png"
xdotool key ctrl+Return
wait_for_row PNG >/dev/null

# In the hex view Enter is the hex view's own; Ctrl+V still pastes.
click_on hex
put_clipboard application/x-qarvel-test "$work/binary"
xdotool key Return
# Once a later click has been handled, so has the Enter.
click_on list
probe rows | cut -f1 | grep -qxF PNG || fail "Enter in the hex view changed the list"
xdotool key ctrl+v
wait_for_row application/x-qarvel-test >/dev/null

stop_qarvel
echo "paste: ok"
