#!/bin/sh
# Runs a command on a private Xvfb display and a private Wine session, and
# leaves nothing running afterwards.
set -u
. "$(dirname "$0")/wine-env.sh"

dfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
xpid=$!
i=0
while [ ! -s "$dfile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -s "$dfile" ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    kill $xpid 2>/dev/null
    exit 1
fi
export DISPLAY=":$(cat "$dfile")"
rm -f "$dfile"

cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill $xpid 2>/dev/null || true
    wait $xpid 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# A Wine server that stays between programs: each test case is a program
# of its own, and a server started afresh costs about a second each time.
[ -f "$WINEPREFIX/.qarvel-ready" ] && wineserver -p >/dev/null 2>&1

"$@"
