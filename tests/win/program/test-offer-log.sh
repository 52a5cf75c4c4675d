#!/bin/sh
# qarvel-cli.exe --offer --log --json under Wine: the entries are rendered on
# demand, so a program's request reaches us; a probe of the tests' own asks
# for one offered entry (its bytes, its program and medium logged) and for a
# name nobody offers (which Windows never passes on); the offer ends when
# another program takes the clipboard, and the log holds the request.
. "$(dirname "$0")/program-lib.sh"

start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" table 1000 120
cli --save-all 'Z:'"$work/saved"
kill "$helper_pid"
wait "$helper_pid" 2>/dev/null
expect_eq "$cli_rc" 0 "exit code of --save-all ($(cat "$work/err"))"

# Someone else's clipboard first: only our offer has the table again.
printf 'someone else' >"$work/other"
put_clipboard text/plain "$work/other"
expect_eq "$(probe clipboarddata 'Qarvel sixteen')" none "the table after another program took the clipboard"

"$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" --offer 'Z:'"$work/saved" --log --json </dev/null >"$work/log" 2>"$work/log.err" &
offer_pid=$!
wait_for_eq 16 "the size a pasting program gets of the offered entry" probe clipboarddata 'Qarvel sixteen'
expect_eq "$(probe clipboarddata 'Qarvel nobody offers')" none "a name nobody offers"

put_clipboard text/plain "$work/other"
i=0
while kill -0 "$offer_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && { kill "$offer_pid"; fail "--offer --log did not end once another program took the clipboard"; }
    sleep 0.1
done
wait "$offer_pid"
expect_eq "$?" 0 "exit code of --offer --log ($(cat "$work/log.err"))"
row=$(tr -d '\r' <"$work/log" | grep -F '"format":"Qarvel sixteen"' | head -n 1)
for member in '"served":"clipboard"' '"requestor":"QarvelProbe.exe"' '"medium":"HGLOBAL, CONTENT, index -1"' \
    '"outcome":"sent"' '"bytes":16'; do
    case $row in
    *"$member"*) ;;
    *) fail "the logged request has no $member: $(cat "$work/log")" ;;
    esac
done
echo "offer log: ok"
