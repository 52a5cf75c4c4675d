#!/bin/sh
# Serve Shown in the window: a pasted entry is put back on the clipboard by
# Qarvel, rendered on demand, so a probe of the tests' own that asks for it
# gets its bytes and is listed in the Requests window; once Qarvel has
# exited the entry is still on the clipboard.
. "$(dirname "$0")/program-lib.sh"

printf 'served again' >"$work/served"
put_clipboard application/x-qarvel-served "$work/served"
start_qarvel
probe command paste >/dev/null
wait_for_row application/x-qarvel-served >/dev/null
printf 'lost' >"$work/other"
put_clipboard text/plain "$work/other"
expect_eq "$(probe clipboarddata application/x-qarvel-served)" none "the entry after another program took the clipboard"

probe command serve >/dev/null
wait_for_eq 12 "the size a pasting program gets of the served entry" probe clipboarddata application/x-qarvel-served
row=$(wait_for_request application/x-qarvel-served | grep -F 'application/x-qarvel-served' | head -n 1)
expect_eq "$(printf '%s' "$row" | cut -f2)" QarvelProbe.exe "the program that asked"
expect_eq "$(printf '%s' "$row" | cut -f4)" "sent 12 bytes in $(printf '%s' "$row" | cut -f4 | sed 's/.* in //')" "the outcome"

stop_qarvel
wait_for_eq 12 "the served entry after Qarvel exited" probe clipboarddata application/x-qarvel-served
echo "serve shown: ok"
