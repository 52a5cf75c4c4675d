#!/bin/sh
# Installs what is missing, builds the Linux program and starts it: on the
# desktop's display (X11 or Wayland), or on a private Xvfb when there is none.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset linux-release >/dev/null
cmake --build build/linux-release --target qarvel

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/linux-release/bin/qarvel
fi
exec ./scripts/with-xvfb.sh sh -c 'echo "Qarvel runs on the Xvfb display $DISPLAY"; exec build/linux-release/bin/qarvel'
