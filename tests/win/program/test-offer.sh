#!/bin/sh
# qarvel-cli.exe --offer under Wine: an owner of the tests' own leaves a
# table of entries on the clipboard, --save-all saves it, another program
# takes the clipboard, --offer puts the folder back and exits, and a second
# --save-all gives the same folder. A hostile folder offers nothing. (Wine keeps no format of 0 bytes on
# its clipboard, so the table has none.)
. "$(dirname "$0")/program-lib.sh"

large=$((64 * 1024 * 1024))
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" table "$large" 120

# Saves the clipboard into folder $1 until the large entry is there whole:
# Wine may take a moment to see new entries, and on a busy machine longer
# than a read's deadline to hand over 64 MiB.
save_all() {
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        rm -rf "$1"
        cli --save-all 'Z:'"$1"
        grep -F '"Qarvel large"' "$1/index.json" 2>/dev/null | grep -qvF '"error"' && return 0
        sleep 0.5
    done
}

save_all "$work/first"
kill "$helper_pid"
wait "$helper_pid" 2>/dev/null
expect_eq "$cli_rc" 0 "exit code of the first --save-all ($(cat "$work/err"))"
for name in 'Qarvel one' 'Qarvel sixteen' 'Qarvel large'; do
    grep -qF "\"name\":\"$name\"" "$work/first/index.json" || fail "the table's $name was not saved: $(cat "$work/first/index.json")"
done

printf 'someone else' >"$work/other"
put_clipboard text/plain "$work/other"
cli --offer 'Z:'"$work/first"
expect_eq "$cli_rc" 0 "exit code of --offer ($(cat "$work/err"))"

# The entries stay on the clipboard after qarvel-cli.exe has exited.
save_all "$work/second"
expect_eq "$cli_rc" 0 "exit code of the second --save-all ($(cat "$work/err"))"
diff -r "$work/first" "$work/second" >"$work/diff" 2>&1 ||
    fail "the folders differ: $(cat "$work/diff"); first: $(cat "$work/first/index.json"); second: $(cat "$work/second/index.json")"

# A changed file: nothing is offered, the clipboard stays as it was.
file=$(tr -d '\r' <"$work/first/index.json" | grep -F '"name":"Qarvel one"' | sed 's/.*"file":"\([^"]*\)".*/\1/')
printf 'X' >"$work/first/$file"
put_clipboard text/plain "$work/other"
cli --offer 'Z:'"$work/first"
expect_eq "$cli_rc" 1 "exit code of --offer of a changed folder"
for words in 'Nothing was offered: entry ' '"Qarvel one" (file "' 'does not match its SHA-256'; do
    grep -qF -- "$words" "$work/err" || fail "--offer of a changed folder, no '$words' in: $(cat "$work/err")"
done
expect_eq "$(xclip -selection clipboard -o -t text/plain)" "someone else" "the clipboard after a refused offer"
echo "offer: ok"
