#!/bin/sh
# Runs a command against a private headless KDE compositor (kwin_wayland
# --virtual) on a D-Bus session of their own, and removes what it made
# afterwards. kwin offers data-control and gives its seat a keyboard.
set -u

. "$(dirname "$0")/compositor-common.sh"
use_own_session_bus "$@"

rt=$(mktemp -d /tmp/qarvel-kwin.XXXXXX)
chmod 700 "$rt"
# The installed kwin_wayland carries a file capability that exec refuses
# here; a plain copy runs, and kwin loads its own Qt platform only under
# its own name.
mkdir "$rt/bin"
cp /usr/bin/kwin_wayland "$rt/bin/kwin_wayland"
kpid=""
trap 'end_compositor "$kpid" "$rt"' EXIT
trap 'exit 1' INT TERM

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$rt" HOME="$rt" XDG_CONFIG_HOME="$rt/config" \
    "$rt/bin/kwin_wayland" --virtual --socket wayland-qarvel --width 1280 --height 800 \
    >"$rt/kwin.log" 2>&1 &
kpid=$!
await_compositor_socket kwin "$rt/wayland-qarvel" "$rt/kwin.log" 150 || exit 1
export XDG_RUNTIME_DIR="$rt" WAYLAND_DISPLAY=wayland-qarvel QARVEL_COMPOSITOR=kwin
unset DISPLAY
"$@"
