# What the scripts/with-COMPOSITOR.sh scripts share; sourced by them with
# their own arguments. Listing a test program's cases needs no compositor.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done

# Runs the calling script again on a D-Bus session bus of its own, which
# the compositor and the command then share; does nothing once there.
use_own_session_bus() {
    if [ -z "${QARVEL_IN_BUS:-}" ]; then
        QARVEL_IN_BUS=1 exec dbus-run-session -- sh "$0" "$@"
    fi
}

# Waits up to $4 tenths of a second for the compositor named $1 to make its
# socket $2; when it does not, shows its log $3 and fails.
await_compositor_socket() {
    i=0
    while [ ! -S "$2" ] && [ $i -lt "$4" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    [ -S "$2" ] && return 0
    echo "$(basename "$0"): $1 did not start:" >&2
    cat "$3" >&2
    return 1
}

# Ends the compositor whose process id is $1 and removes its folder $2.
end_compositor() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
    rm -rf "$2"
}
