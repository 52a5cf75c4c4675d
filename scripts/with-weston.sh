#!/bin/sh
# Runs a command against a private weston on the X display in $DISPLAY
# (weston's X11 back-end, e.g. inside scripts/with-xvfb.sh), and removes
# what it made afterwards. weston offers neither data-control protocol and
# gives the clipboard only to the window with the keyboard focus.
set -u

# Listing a test program's cases needs no compositor.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done
rt=$(mktemp -d /tmp/qarvel-weston.XXXXXX)
chmod 700 "$rt"
wpid=""
cleanup() {
    if [ -n "$wpid" ]; then
        kill "$wpid" 2>/dev/null
        wait "$wpid" 2>/dev/null
    fi
    rm -rf "$rt"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

XDG_RUNTIME_DIR="$rt" weston --backend=x11-backend.so --socket=wayland-qarvel --idle-time=0 \
    --no-config >"$rt/weston.log" 2>&1 &
wpid=$!
i=0
while [ ! -S "$rt/wayland-qarvel" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -S "$rt/wayland-qarvel" ]; then
    echo "with-weston.sh: weston did not start:" >&2
    cat "$rt/weston.log" >&2
    exit 1
fi
export XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY=wayland-qarvel QARVEL_COMPOSITOR=weston
"$@"
