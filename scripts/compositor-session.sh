# What scripts/with-kwin.sh and with-mutter.sh share; sourced by them with
# their own arguments. Listing a test program's cases needs no compositor;
# anything else runs on a D-Bus session bus of its own, which the
# compositor and the command share.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done
if [ -z "${QARVEL_IN_BUS:-}" ]; then
    QARVEL_IN_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi

# Ends the compositor whose process id is $1 and removes its folder $2.
end_compositor() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
    rm -rf "$2"
}
