#!/bin/sh
# Start-up and shutdown: the first run creates Brindlecove\Qarvel\settings.ini
# under the roaming application data with the five keys; the next run opens
# where the last one closed, maximized when it closed maximized.
. "$(dirname "$0")/program-lib.sh"

rm -rf "$roaming/Brindlecove"
settings="$settings_folder/settings.ini"

key() { tr -d '\r' <"$settings" | sed -n "s/^$1=//p"; }

start_qarvel keep
[ -e "$settings" ] && fail "the settings file exists before the first exit"
expect_eq "$(probe caption)" "Qarvel $version" "caption"
first=$(probe placement)
stop_qarvel

[ -f "$settings" ] || fail "no settings file after the first run"
expect_eq "$(tr -d '\r' <"$settings" | head -n 1)" "[MainWindow]" "first line of the settings file"
for name in Left Top Width Height State; do
    [ -n "$(key $name)" ] || fail "settings file lacks $name: $(cat "$settings")"
done
expect_eq "$(key State)" 0 "state after a normal close"
expect_eq "$(echo "$first" | cut -d' ' -f2-)" "$(key Left) $(key Top) $(key Width) $(key Height)" \
    "saved rectangle"

# A moved and resized window is restored where it was; what else the file
# holds survives the run, except comments.
printf '; written by hand\r\n[MainWindow]\r\nLeft=120\r\nTop=90\r\nWidth=520\r\nHeight=480\r\nState=0\r\n[Other]\r\nKey=Value\r\n' \
    >"$settings"
start_qarvel keep
expect_eq "$(probe placement)" "1 120 90 520 480" "placement restored from the settings"
probe maximize >/dev/null
show_state() { probe placement | cut -d' ' -f1; }
wait_for_eq 3 "show state after maximizing" show_state
stop_qarvel
expect_eq "$(key State)" 2 "state after closing maximized"
expect_eq "$(key Left) $(key Top) $(key Width) $(key Height)" "120 90 520 480" "normal rectangle kept while maximized"
expect_eq "$(tr -d '\r' <"$settings" | sed -n '/^\[Other\]$/,$p' | head -n 2 | tr '\n' ' ')" "[Other] Key=Value " \
    "another section kept"
grep -q "^;" "$settings" && fail "comment lines are written back"

start_qarvel keep
expect_eq "$(probe placement)" "3 120 90 520 480" "maximized again on the next run"
stop_qarvel
echo "settings: ok"
