#!/bin/sh
# Creates the Wine prefix once (about 15 s); later calls return at once.
set -u
. "$(dirname "$0")/wine-env.sh"
[ -f "$WINEPREFIX/.qarvel-ready" ] && exit 0
mkdir -p "$WINEPREFIX"
(
    flock 9
    [ -f "$WINEPREFIX/.qarvel-ready" ] && exit 0
    "$WINELOADER" wineboot -i </dev/null >"$WINEPREFIX/../wineboot.log" 2>&1 &
    wait $!
    wineserver -w
    touch "$WINEPREFIX/.qarvel-ready"
    # Kept running between programs (see with-xvfb.sh).
    wineserver -p
) 9>"$WINEPREFIX.lock"
