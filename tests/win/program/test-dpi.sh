#!/bin/sh
# At the system DPI the Wine prefix is set to (its LogPixels), the client
# area is the design size scaled from 96 dpi (exact at 96), inside the
# screen, the toolbar and list scaled with it; History and the decoded view
# open owned by the main window, above it, beside it and inside the screen.
# A copy of the prefix carries the setting, so other tests keep 96 dpi, and
# a screen of its own (2560x1600, as high-DPI laptops have) leaves room
# beside a window twice the size.
. "$(dirname "$0")/program-lib.sh"

Xvfb -displayfd 1 -screen 0 2560x1600x24 -nolisten tcp >"$work/display" 2>/dev/null &
screen_pid=$!
i=0
until grep -q '^[0-9]' "$work/display" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && fail "the test's own Xvfb did not start"
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

shared_prefix=$WINEPREFIX
cp -a "$shared_prefix" "$work/prefix" || fail "cannot copy the Wine prefix"
export WINEPREFIX="$work/prefix"
settings_folder="$WINEPREFIX${settings_folder#"$shared_prefix"}"
trap 'wineserver -k >/dev/null 2>&1; kill $screen_pid 2>/dev/null; cleanup' EXIT

set_dpi() {
    for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        wine_run reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null || fail "cannot set LogPixels to $1"
    done
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
}

# Two rectangles "left,top,right,bottom" into l t r b and ol ot or ob.
split_rects() {
    IFS=, read -r l t r b <<EOT
$1
EOT
    IFS=, read -r ol ot or ob <<EOT
$2
EOT
}

# The first inside the second.
inside() {
    split_rects "$1" "$2"
    [ "$l" -ge "$ol" ] && [ "$t" -ge "$ot" ] && [ "$r" -le "$or" ] && [ "$b" -le "$ob" ]
}

overlaps() {
    split_rects "$1" "$2"
    [ "$l" -lt "$or" ] && [ "$ol" -lt "$r" ] && [ "$t" -lt "$ob" ] && [ "$ot" -lt "$b" ]
}

check_side_window() {
    probe command "$1" >/dev/null
    until side=$(probe sidewindow "$2"); do
        tries=$((${tries:-0} + 1))
        [ "$tries" -gt 200 ] && fail "$2 did not open at $dpi dpi"
        sleep 0.1
    done
    set -- $side "$2"
    inside "$1" "$3" || fail "$6 ($1) leaves the work area ($3) at $dpi dpi"
    overlaps "$1" "$2" && fail "$6 ($1) covers the main window ($2) at $dpi dpi"
    [ "$4 $5" = "owned above" ] || fail "$6 is $4, $5 the main window at $dpi dpi"
}

# dpi, client width and height, toolbar height, list height
while read -r dpi width height toolbar list; do
    set_dpi "$dpi"
    start_qarvel
    expect_eq "$(probe clientsize)" "$width $height" "client area at $dpi dpi"
    expect_eq "$(probe bounds toolbar)" "0 0 $width $toolbar" "toolbar at $dpi dpi"
    expect_eq "$(probe bounds list)" "0 $toolbar $width $list" "format list at $dpi dpi"
    check_side_window history history
    check_side_window decodedview decoded
    [ -n "${QARVEL_SCREENSHOT:-}" ] && import -window root "$QARVEL_SCREENSHOT-$dpi.png"
    stop_qarvel
done <<EOF_CASES
96 457 432 22 201
144 686 648 33 302
192 914 864 44 402
EOF_CASES
echo "dpi: ok"
