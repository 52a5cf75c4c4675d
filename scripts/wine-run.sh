#!/bin/sh
# Runs a Windows executable under Wine for CTest (the cross-compiling
# emulator). Wine's helper processes inherit the output descriptors and can
# hold a pipe open long after the program ends, so the output goes through a
# file and we wait on the process itself.
set -u
: "${DISPLAY:?wine-run.sh needs an X display (scripts/with-xvfb.sh starts one)}"
. "$(dirname "$0")/wine-env.sh"

"$here/wine-prefix.sh" || exit 1

out=$(mktemp)
"$WINELOADER" "$@" </dev/null >"$out" 2>&1 &
pid=$!
wait $pid
rc=$?
cat "$out"
rm -f "$out"
exit $rc
