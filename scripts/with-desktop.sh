#!/bin/sh
# Runs a command against the private compositor that $QARVEL_DESKTOP names
# (sway, kwin, mutter or weston): scripts/with-$QARVEL_DESKTOP.sh.
set -u
case "${QARVEL_DESKTOP:-}" in
sway | kwin | mutter | weston) exec sh "$(dirname "$0")/with-$QARVEL_DESKTOP.sh" "$@" ;;
esac
# Listing a test program's cases needs no compositor.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done
echo "with-desktop.sh: QARVEL_DESKTOP must name sway, kwin, mutter or weston" >&2
exit 1
