#!/bin/sh
# qarvel-cli.exe --offer under Wine: an owner of the tests' own leaves a
# table of entries on the clipboard, --save-all saves it, another program
# takes the clipboard, --offer puts the folder back and exits, and a second
# --save-all gives the same folder; X programs read the entries through
# Wine. A hostile folder offers nothing.
. "$(dirname "$0")/program-lib.sh"

large=$((64 * 1024 * 1024))
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" table "$large" 0
wait "$helper_pid"

# Wine may take a moment to see the flushed entries.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work/first"
    cli --save-all 'Z:'"$work/first"
    grep -qF '"Qarvel large"' "$work/first/index.json" 2>/dev/null && break
    sleep 0.5
done
expect_eq "$cli_rc" 0 "exit code of the first --save-all ($(cat "$work/err"))"
for name in 'Qarvel empty' 'Qarvel one' CF_RIFF 'Qarvel large'; do
    grep -qF "\"name\":\"$name\"" "$work/first/index.json" || fail "the table's $name was not saved: $(cat "$work/first/index.json")"
done

printf 'someone else' >"$work/other"
put_clipboard text/plain "$work/other"
cli --offer 'Z:'"$work/first"
expect_eq "$cli_rc" 0 "exit code of --offer ($(cat "$work/err"))"

# The entries stay on the clipboard after qarvel-cli.exe has exited.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work/second"
    cli --save-all 'Z:'"$work/second"
    grep -qF '"Qarvel large"' "$work/second/index.json" 2>/dev/null && break
    sleep 0.5
done
expect_eq "$cli_rc" 0 "exit code of the second --save-all ($(cat "$work/err"))"
diff -r "$work/first" "$work/second" >"$work/diff" 2>&1 ||
    fail "the folders differ: $(cat "$work/diff"); first: $(cat "$work/first/index.json"); second: $(cat "$work/second/index.json")"

# X programs see the registered formats under their names.
file=$(tr -d '\r' <"$work/first/index.json" | grep -F '"name":"Qarvel large"' | sed 's/.*"file":"\([^"]*\)".*/\1/')
xclip -selection clipboard -o -t 'Qarvel large' >"$work/x-large" 2>/dev/null
expect_eq "$(sha256sum <"$work/x-large")" "$(sha256sum <"$work/first/$file")" "the large entry as xclip reads it"

# A changed file: nothing is offered, the clipboard stays as it was.
file=$(tr -d '\r' <"$work/first/index.json" | grep -F '"name":"Qarvel one"' | sed 's/.*"file":"\([^"]*\)".*/\1/')
printf 'X' >"$work/first/$file"
put_clipboard text/plain "$work/other"
cli --offer 'Z:'"$work/first"
expect_eq "$cli_rc" 1 "exit code of --offer of a changed folder"
grep -qF "\"Qarvel one\" (file \"$file\") does not match its SHA-256" "$work/err" &&
    grep -qF "Nothing was offered: entry " "$work/err" ||
    fail "--offer of a changed folder: $(cat "$work/err")"
expect_eq "$(xclip -selection clipboard -o -t text/plain)" "someone else" "the clipboard after a refused offer"
echo "offer: ok"
