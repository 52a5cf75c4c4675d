#!/bin/sh
# Installs what is missing, builds the program and starts it.
# For now this is the Windows program under Wine, in its 64-bit build: this
# machine's kernel runs no 32-bit code, so 32-bit Wine cannot start here.
# It shows on $DISPLAY, or on a private Xvfb when there is no display.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 --target Qarvel

export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"
start='. ./scripts/wine-env.sh && ./scripts/wine-prefix.sh && exec "$WINELOADER" build/windows64/bin/Qarvel.exe'
if [ -n "${DISPLAY:-}" ]; then
    exec sh -c "$start"
fi
exec ./scripts/with-xvfb.sh sh -c "echo \"Qarvel runs on the Xvfb display \$DISPLAY\"; $start"
