#!/bin/sh
# Runs a command against a private headless GNOME compositor (mutter) and its
# Xwayland, on a D-Bus session of their own (WAYLAND_DISPLAY, DISPLAY,
# XAUTHORITY and the session bus set for it), and removes what it made
# afterwards. mutter offers no data-control protocol; its Xwayland bridges
# the clipboard and the primary selection to X11 clients without focus. Its
# seat has no keyboard until a remote-desktop session gives it one (the
# tests' DesktopSeat.cpp does). Its Xwayland takes display :1024, so one runs at
# a time.
set -u

. "$(dirname "$0")/compositor-common.sh"
use_own_session_bus "$@"

rt=$(mktemp -d /tmp/qarvel-mutter.XXXXXX)
chmod 700 "$rt"
# Xwayland's socket folder must be open to all, as on any desktop.
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix 2>/dev/null
mpid=""
trap 'end_compositor "$mpid" "$rt"' EXIT
trap 'exit 1' INT TERM

# RUNNING_UNDER_GDM makes mutter start Xwayland at once, on :1024.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$rt" RUNNING_UNDER_GDM=1 \
    mutter --headless --wayland --virtual-monitor 1280x800 --wayland-display wayland-qarvel \
    >"$rt/mutter.log" 2>&1 &
mpid=$!
auth=""
i=0
while [ $i -lt 150 ]; do
    auth=$(ls "$rt"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    [ -S "$rt/wayland-qarvel" ] && [ -n "$auth" ] && [ -S /tmp/.X11-unix/X1024 ] && break
    sleep 0.1
    i=$((i + 1))
done
if [ ! -S "$rt/wayland-qarvel" ] || [ -z "$auth" ]; then
    echo "with-mutter.sh: mutter did not start:" >&2
    cat "$rt/mutter.log" >&2
    exit 1
fi
export XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY=wayland-qarvel DISPLAY=:1024 XAUTHORITY="$auth" QARVEL_COMPOSITOR=mutter
"$@"
