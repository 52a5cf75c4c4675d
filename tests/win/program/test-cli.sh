#!/bin/sh
# qarvel-cli.exe under Wine: --list gives the rows the window shows for the
# same clipboard; --dump, --decode, --save-all and --watch against xclip's
# clipboard;
# the exit codes of what goes wrong.
. "$(dirname "$0")/program-lib.sh"

# As cli, again until the output holds text: Wine may take a moment to see
# a new owner's targets.
cli_until() { # text arguments...
    text=$1
    shift
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        cli "$@"
        grep -qF -- "$text" "$work/out" && return 0
        sleep 0.5
    done
}

expect_cli() { # code message-on-stderr arguments...
    code=$1
    message=$2
    shift 2
    cli "$@"
    expect_eq "$cli_rc" "$code" "exit code of qarvel-cli $*"
    grep -qF -- "$message" "$work/err" || fail "qarvel-cli $*: no '$message' in: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "qarvel-cli $* wrote to standard output: $(cat "$work/out")"
    return 0
}

# The window and the command line over the same clipboard.
printf '<b>bold</b> words' >"$work/html"
printf '\000\001\002\377\376\200\n\r' >"$work/binary"
start_qarvel
for pair in "text/html HTML Format" "UTF8_STRING CF_UNICODETEXT"; do
    type=${pair%% *}
    cp "$work/html" "$work/payload"
    put_clipboard "$type" "$work/payload"
    cli_until "${pair#* }" --list
    expect_eq "$cli_rc" 0 "exit code of --list ($(cat "$work/err"))"
    tr -d '\r' <"$work/out" >"$work/cli-rows"
    point_at list
    xdotool key ctrl+v
    rows=$(wait_for_row "$(head -n 1 "$work/cli-rows" | cut -f1)")
    expect_eq "$rows" "$(cat "$work/cli-rows")" "--list against the window's rows for $type"
done
stop_qarvel

# --json: the same rows, one object on one line.
cli --list --json
expect_eq "$(tr -d '\r' <"$work/out" | wc -l)" 1 "lines of --list --json"
# Wine's own process serves what xclip offers on the X display.
grep -qF '{"selection":"clipboard","owner":"explorer.exe","formats":[{"name":"CF_UNICODETEXT","media":"HGLOBAL/IStream","aspect":"CONTENT","size":36,"ms":' "$work/out" ||
    fail "--list --json: $(cat "$work/out")"

# --dump: a registered format's bytes exactly as xclip offered them.
put_clipboard application/x-qarvel-test "$work/binary"
cli_until "$(printf '\377')" --dump application/x-qarvel-test
expect_eq "$cli_rc" 0 "exit code of --dump"
expect_eq "$(hex_of "$work/out")" "$(hex_of "$work/binary")" "--dump bytes"
cli --dump application/x-qarvel-test -o 'Z:'"$work/dumped"
expect_eq "$cli_rc" 0 "exit code of --dump -o ($(cat "$work/err"))"
expect_eq "$(hex_of "$work/dumped")" "$(hex_of "$work/binary")" "--dump -o bytes"
# -o naming a FIFO writes into it, which stays a FIFO.
mkfifo "$work/fifo"
cat "$work/fifo" >"$work/from-fifo" &
reader=$!
cli --dump application/x-qarvel-test -o 'Z:'"$work/fifo"
# A reader that never saw a writer would wait for good.
[ "$cli_rc" -eq 0 ] && [ -p "$work/fifo" ] ||
    { kill $reader; fail "--dump -o FIFO: exit code $cli_rc, $(ls -l "$work/fifo"): $(cat "$work/err")"; }
wait $reader
expect_eq "$(hex_of "$work/from-fifo")" "$(hex_of "$work/binary")" "--dump -o FIFO bytes"

# Standard output as a full disk: every command that prints fails.
for command in "--list" "--list --json" "--dump application/x-qarvel-test" "--watch"; do
    # shellcheck disable=SC2086 # the command's words
    "$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" $command </dev/null >/dev/full 2>"$work/err" &
    wait $!
    expect_eq "$?" 1 "exit code of $command into /dev/full"
    grep -qF 'qarvel-cli: standard output could not be written' "$work/err" ||
        fail "$command into /dev/full: $(cat "$work/err")"
done

# --decode --json: the decoded view's fields for a link and a drop
# description, written here in their layouts.
printf 'Excel\000C:\\Budget.xls\000R1C1:R3C2\000\000' >"$work/link"
put_clipboard ObjectLink "$work/link"
cli_until '"name":"Item"' --decode ObjectLink --json
expect_eq "$cli_rc" 0 "exit code of --decode ObjectLink ($(cat "$work/err"))"
expect_eq "$(tr -d '\r' <"$work/out" | wc -l)" 1 "lines of --decode --json"
for field in '{"name":"Application","value":"Excel"}' '{"name":"Document","value":"C:\\Budget.xls"}' \
    '{"name":"Item","value":"R1C1:R3C2"}'; do
    grep -qF "$field" "$work/out" || fail "--decode ObjectLink has no $field: $(cat "$work/out")"
done
{
    printf '\002\000\000\000'
    printf 'M\000o\000v\000e\000 \000t\000o\000 \000%%\0001\000'
    head -c 500 /dev/zero
    printf 'D\000o\000c\000s\000'
    head -c 512 /dev/zero
} >"$work/description"
put_clipboard DropDescription "$work/description"
cli_until '"name":"Shown"' --decode DropDescription --json
grep -qF '{"name":"Image type","value":"DROPIMAGE_MOVE"}' "$work/out" &&
    grep -qF '{"name":"Shown","value":"Move to Docs"}' "$work/out" || fail "--decode DropDescription: $(cat "$work/out")"

# --save-all: names any X program may give its targets, saved inside the
# folder with the bytes and SHA-256 of what was offered.
long=$(printf '%0250d' 0 | tr 0 n)
mkdir -p "$work/in"
for name in '../../x' CON 'a/b' "$long"; do
    printf 'bytes of %s' "$name" >"$work/payload"
    put_clipboard "$name" "$work/payload"
    # Wine may take a moment to see the new owner's targets.
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        rm -rf "$work/in/saved"
        cli --save-all 'Z:'"$work/in/saved"
        grep -qF "\"name\":\"$name\"" "$work/in/saved/index.json" 2>/dev/null && break
        sleep 0.5
    done
    expect_eq "$cli_rc" 0 "exit code of --save-all for $name ($(cat "$work/err"))"
    # Two levels down, so that where ../../x would land is our own folder,
    # not the temporary folder others write into.
    [ -e "$work/in/x" ] || [ -e "$work/x" ] && fail "--save-all wrote outside its folder for $name"
    file=$(tr -d '\r' <"$work/in/saved/index.json" | grep -F "\"name\":\"$name\"" | sed 's/.*"file":"\([^"]*\)".*/\1/')
    [ -n "$file" ] || fail "index.json lists no $name: $(cat "$work/in/saved/index.json")"
    case $file in */* | .*) fail "unsafe file name $file for $name" ;; esac
    expect_eq "$(hex_of "$work/in/saved/$file")" "$(hex_of "$work/payload")" "saved bytes of $name"
    sum=$(sha256sum "$work/payload" | cut -d' ' -f1)
    grep -F "\"name\":\"$name\"" "$work/in/saved/index.json" | grep -qF "\"sha256\":\"$sum\"" ||
        fail "index.json has not the SHA-256 of $name"
    expect_eq "$(ls "$work/in/saved" | wc -l)" "$(($(grep -c '"file"' "$work/in/saved/index.json") + 1))" \
        "files in the folder for $name"
done

# --watch: a line for each new owner.
put_clipboard application/x-qarvel-0 "$work/binary"
"$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" --watch --json </dev/null >"$work/watch" 2>"$work/watch.err" &
watcher=$!
wait_for_line() { # text
    i=0
    until grep -qF "$1" "$work/watch"; do
        i=$((i + 1))
        [ $i -gt 200 ] && { kill $watcher; fail "--watch printed no line with $1: $(cat "$work/watch" "$work/watch.err")"; }
        sleep 0.1
    done
}
wait_for_line '"name":"application/x-qarvel-0"'
for change in 1 2 3; do
    put_clipboard "application/x-qarvel-$change" "$work/binary"
    wait_for_line "\"name\":\"application/x-qarvel-$change\""
done
kill $watcher
wait $watcher 2>/dev/null

# What goes wrong: exit code, reason on standard error, nothing on output.
expect_cli 1 'The clipboard offers no format named "application/x-qarvel-missing"' --dump application/x-qarvel-missing
expect_cli 1 'The clipboard offers no format named "application/x-qarvel-missing"' --decode application/x-qarvel-missing --json
expect_cli 2 '--primary: there is no primary selection on Windows' --list --primary
expect_cli 2 'unknown argument "--bogus"' --list --bogus
expect_cli 2 'unknown argument "--LIST"' --LIST
cli -h
expect_eq "$cli_rc" 0 "exit code of -h"
grep -qF 'qarvel-cli --list' "$work/out" || fail "-h printed no usage: $(cat "$work/out")"
expect_cli 2 'cannot be used together' --list --watch

# A clipboard another program holds open cannot be read.
"$WINELOADER" "$QARVEL_BIN/QarvelProbe.exe" holdclipboard 5 </dev/null >"$work/holder.out" 2>&1 &
holder=$!
i=0
until grep -q holding "$work/holder.out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the clipboard holder did not start: $(cat "$work/holder.out")"
    sleep 0.1
done
expect_cli 1 'The clipboard could not be read' --list
wait $holder

echo "cli: ok"
