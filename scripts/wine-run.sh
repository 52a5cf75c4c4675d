#!/bin/sh
# Runs a Windows executable under Wine for CTest (the cross-compiling
# emulator).
set -u
: "${DISPLAY:?wine-run.sh needs an X display (scripts/with-xvfb.sh starts one)}"
. "$(dirname "$0")/wine-env.sh"

"$here/wine-prefix.sh" || exit 1

wine_run "$@"
