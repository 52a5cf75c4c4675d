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
# A failure with no output at all is, for the programs run this way, Wine
# not starting them (seen on a busy machine): that alone is said and tried
# once more.
wine_run() {
    _wine_out=$(mktemp)
    for _wine_try in 1 2; do
        "$WINELOADER" "$@" </dev/null >"$_wine_out" 2>"$_wine_out.err" &
        wait $!
        _wine_rc=$?
        if [ $_wine_try -eq 2 ] || [ $_wine_rc -eq 0 ] || [ -s "$_wine_out" ] || [ -s "$_wine_out.err" ]; then
            break
        fi
        echo "wine_run: $1 exited with $_wine_rc before printing anything; starting it again" >&2
    done
    tr -d '\r' <"$_wine_out"
    tr -d '\r' <"$_wine_out.err" >&2
    rm -f "$_wine_out" "$_wine_out.err"
    return $_wine_rc
}
