#!/bin/sh
# Layout at the design size (toolbar 22, list 201, splitter 3, panel 25, hex
# view the rest; label 437 wide), and the splitter trading the list's height
# against the hex view's.
. "$(dirname "$0")/program-lib.sh"

start_qarvel
expect_eq "$(probe bounds toolbar)" "0 0 457 22" "toolbar"
expect_eq "$(probe bounds list)" "0 22 457 201" "format list"
expect_eq "$(probe bounds hex)" "0 251 457 181" "hex view"
expect_eq "$(probe bounds label | cut -d' ' -f3-)" "437 14" "summary label size"

# Drag the splitter (just below the list) 100 pixels up.
set -- $(probe controlpoint list)
x=$1
y=$(( $2 + 201 / 2 + 1 ))
xdotool mousemove --sync "$x" "$y" mousedown 1
sleep 0.2
xdotool mousemove --sync "$x" $((y - 50))
sleep 0.2
xdotool mousemove --sync "$x" $((y - 100))
sleep 0.2
xdotool mouseup 1
wait_for_eq "0 22 457 101" "format list after the splitter moved up" probe bounds list
expect_eq "$(probe bounds hex)" "0 151 457 281" "hex view after the splitter moved up"

stop_qarvel
echo "layout: ok"
