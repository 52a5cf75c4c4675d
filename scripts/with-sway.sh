#!/bin/sh
# Runs a command against a private headless sway (WAYLAND_DISPLAY and
# XDG_RUNTIME_DIR set for it) and removes everything it made afterwards.
# sway refuses to run as root, so as root it runs as a throwaway user; the
# command itself keeps running as the caller (root may use the socket).
set -u

# Listing a test program's cases needs no compositor.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done

rt=$(mktemp -d /tmp/qarvel-sway.XXXXXX)
user=""
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    user="qarvel-sway-$$"
    useradd --system --no-create-home --home-dir "$rt" --shell /usr/sbin/nologin "$user" ||
        { echo "with-sway.sh: cannot add user $user" >&2; rm -rf "$rt"; exit 1; }
    chown "$user" "$rt"
    as_user="runuser -u $user --"
fi
chmod 700 "$rt"
# An empty config: no bar, no key bindings, nothing that takes a selection.
: >"$rt/config"

# sway's Xwayland listens at once on the lowest free X display, and starts on
# the first X11 client.
xbefore=$(ls /tmp/.X11-unix 2>/dev/null)
spid=""
cleanup() {
    if [ -n "$spid" ]; then
        kill "$spid" 2>/dev/null
        wait "$spid" 2>/dev/null
    fi
    [ -n "$user" ] && userdel "$user" 2>/dev/null
    rm -rf "$rt"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

$as_user env -u DISPLAY -u WAYLAND_DISPLAY HOME="$rt" XDG_RUNTIME_DIR="$rt" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$rt/config" >"$rt/sway.log" 2>&1 &
spid=$!

socket=""
i=0
while [ -z "$socket" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
    for s in "$rt"/wayland-*; do
        case "$s" in *.lock) ;; *) [ -S "$s" ] && socket=$(basename "$s") ;; esac
    done
done
if [ -z "$socket" ]; then
    echo "with-sway.sh: sway did not start:" >&2
    cat "$rt/sway.log" >&2
    exit 1
fi

xdisplay=""
i=0
while [ -z "$xdisplay" ] && [ $i -lt 50 ]; do
    for s in $(ls /tmp/.X11-unix 2>/dev/null); do
        echo "$xbefore" | grep -qx "$s" || xdisplay=":${s#X}"
    done
    [ -z "$xdisplay" ] && sleep 0.1
    i=$((i + 1))
done
# Its X server admits only sway's user; the tests' X11 clients run as the caller.
[ -n "$xdisplay" ] && [ -n "$user" ] && $as_user env DISPLAY="$xdisplay" xhost "+si:localuser:$(id -un)" >/dev/null
export XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY="$socket" QARVEL_COMPOSITOR=sway QARVEL_SWAY_XWAYLAND="$xdisplay"
SWAYSOCK=$(ls "$rt"/sway-ipc.*.sock 2>/dev/null | head -n 1)
export SWAYSOCK
"$@"
