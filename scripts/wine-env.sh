# Sourced by the Wine scripts: one prefix per checkout, quiet, and the 64-bit
# loader called directly (the `wine` wrapper prefers a 32-bit one when present).
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/../build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINELOADER="${WINELOADER:-/usr/lib/wine/wine64}"
