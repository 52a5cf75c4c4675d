#!/bin/sh
# Runs a command against a private weston on the X display in $DISPLAY
# (weston's X11 back-end, e.g. inside scripts/with-xvfb.sh), and removes
# what it made afterwards. weston offers neither data-control protocol and
# gives the clipboard only to the window with the keyboard focus.
set -u

. "$(dirname "$0")/compositor-common.sh"

rt=$(mktemp -d /tmp/qarvel-weston.XXXXXX)
chmod 700 "$rt"
wpid=""
trap 'end_compositor "$wpid" "$rt"' EXIT
trap 'exit 1' INT TERM

XDG_RUNTIME_DIR="$rt" weston --backend=x11-backend.so --socket=wayland-qarvel --idle-time=0 \
    --no-config >"$rt/weston.log" 2>&1 &
wpid=$!
await_compositor_socket weston "$rt/wayland-qarvel" "$rt/weston.log" 100 || exit 1
export XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY=wayland-qarvel QARVEL_COMPOSITOR=weston
"$@"
