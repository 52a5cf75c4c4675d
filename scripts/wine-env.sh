# Sourced by the Wine scripts: one prefix per checkout, quiet, and the 64-bit
# loader called directly (the `wine` wrapper prefers a 32-bit one when present).
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/../build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINELOADER="${WINELOADER:-/usr/lib/wine/wine64}"

# Runs a Windows program and passes its output on (line ends without CR),
# returning its exit code. The output goes through files: Wine's helper
# processes inherit output descriptors and can hold a pipe open long after
# the program ends, so we wait on the process, never on end-of-file.
wine_run() {
    _wine_out=$(mktemp)
    "$WINELOADER" "$@" </dev/null >"$_wine_out" 2>"$_wine_out.err" &
    wait $!
    _wine_rc=$?
    tr -d '\r' <"$_wine_out"
    tr -d '\r' <"$_wine_out.err" >&2
    rm -f "$_wine_out" "$_wine_out.err"
    return $_wine_rc
}
