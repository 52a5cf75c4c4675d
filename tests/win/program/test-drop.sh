#!/bin/sh
# Drop: a drag from another program lists the source's formats (a stream-
# only one with the size 0), and the source learns that its data was copied;
# a source that extracts asynchronously is let go before anything is read
# and told the end once, with the effect.
. "$(dirname "$0")/program-lib.sh"

start_qarvel

for mode in held async; do
start_helper ready "$QARVEL_BIN/QarvelDragSource.exe" 40 40 $mode
sleep 0.5

set -- $(probe controlpoint list)
target_x=$1
target_y=$2
# Press on the source, move in steps (a drag needs movement between events),
# end over the list.
xdotool mousemove --sync 100 80 mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((100 + (target_x - 100) * step / 10)) $((80 + (target_y - 80) * step / 10))
    sleep 0.15
done
xdotool mousemove --sync $((target_x + 5)) $((target_y + 5))
sleep 0.3
xdotool mouseup 1

i=0
while kill -0 $helper_pid 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && { kill $helper_pid; fail "the drag did not end"; }
    sleep 0.1
done
wait $helper_pid
grep -q "result=00040100 effect=1" "$work/started.out" ||
    fail "the source was not told of a copy: $(cat "$work/started.out")"
if [ $mode = async ]; then
    grep -q "started=1 ended=1 hr=00000000 effect=1 read-while-held=0" "$work/started.out" ||
        fail "the asynchronous source: $(cat "$work/started.out")"
fi

rows=$(wait_for_row "Qarvel Test Bytes")
expect_eq "$(row_size "$rows" CF_UNICODETEXT)" 26 "the dragged Unicode text"
expect_eq "$(row_size "$rows" "Qarvel Test Bytes")" 6 "the dragged bytes"
expect_eq "$(printf '%s\n' "$rows" | awk -F'\t' '$1 == "Qarvel Test Stream" { print $2 "|" $4 }')" "IStream|0" \
    "the stream-only format"
done

stop_qarvel
echo "drop: ok"
