#!/bin/sh
# Runs a Windows executable under Wine for CTest (the cross-compiling
# emulator).
set -u
: "${DISPLAY:?wine-run.sh needs an X display (scripts/with-xvfb.sh starts one)}"
. "$(dirname "$0")/wine-env.sh"

"$here/wine-prefix.sh" || exit 1

# Every program run here is a test program, which prints before it can fail.
# A failure with no output at all is Wine not starting it (once in a full run
# on a busy machine), so that case alone is said and tried once more.
out=$(mktemp)
wine_run "$@" >"$out" 2>"$out.err"
rc=$?
if [ $rc -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$out.err" ]; then
    rm -f "$out" "$out.err"
    echo "wine-run.sh: $1 exited with $rc before printing anything; starting it again" >&2
    wine_run "$@"
    exit $?
fi
cat "$out"
cat "$out.err" >&2
rm -f "$out" "$out.err"
exit $rc
