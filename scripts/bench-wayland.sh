#!/bin/sh
# Benchmark of the Linux program's Wayland reader (prints figures; not a
# test). On a private headless sway, the tests' own owner offers the
# clipboard; for each offer, prints the time the reader takes for all of it
# through the data-control protocol and the growth of the reader's peak
# memory against the bytes offered. 20 types with one of 64 MiB, then of
# 1 GiB: also the time wl-paste needs for the same types and their ratio.
# One type of 256 MiB: MB/s beside wl-paste's and a plain memory copy's into
# fresh pages. 10, 1,000 and 4,000 types of 64 bytes: the cost per type.
# For the 20 types and the small ones, the real main window pastes the same
# offer on Qt's Wayland platform (window_* lines): the time from the paste
# to the read's end, its ratio to the reader's alone (and wl-paste's), the
# longest time the window did not answer meanwhile, and for the 20 types
# the growth of its peak memory against the bytes offered, for that paste
# and for a second paste of the same (its one-time costs left out).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel_wayland_bench qarvel_wayland_source qarvel_paste_bench \
    fresh_copy_bench >/dev/null

export BENCH_BUILD="$build"
./scripts/with-sway.sh sh -c '
    set -eu
    work=$(mktemp -d)
    bin="$BENCH_BUILD/tests/qt/wayland"
    echo "compositor $(sway --version)"

    # Offers the given types, reads them, and prints the figures; with
    # "wl-paste" first, wl-paste reads them too, and with "window" (after
    # it), the main window pastes them too.
    offer() {
        compare=no
        if [ "$1" = wl-paste ]; then compare=yes; shift; fi
        window=no
        if [ "$1" = window ]; then window=yes; shift; fi
        # A "ready" left by the last owner must not pass for this one.
        rm -f "$work/owner.out"
        "$bin"/qarvel_wayland_source "$@" >"$work/owner.out" &
        owner=$!
        while ! grep -q ready "$work/owner.out" 2>/dev/null; do sleep 0.1; done
        wl_paste_ns=0
        if [ $compare = yes ]; then
            start=$(date +%s%N)
            for t in $(wl-paste -l); do wl-paste -n -t "$t" >/dev/null; done
            wl_paste_ns=$(( $(date +%s%N) - start ))
        fi
        "$bin"/qarvel_wayland_bench >"$work/bench.out"
        if [ $window = yes ]; then
            QT_QPA_PLATFORM=wayland "$BENCH_BUILD"/tests/qt/program/qarvel_paste_bench $# \
                >"$work/window.out" 2>"$work/window.err" ||
                { cat "$work/window.out" "$work/window.err" >&2; kill $owner; exit 1; }
            sed "s/^/window_/" "$work/window.out" >>"$work/bench.out"
        fi
        kill $owner
        wait $owner 2>/dev/null || true
        awk -v wl_paste_ns="$wl_paste_ns" "
            { print \"  \" \$0 }
            /^types/ { types = \$2 }
            /^read_ms/ { read = \$2 }
            /^bytes_offered/ { offered = \$2 }
            /^peak_growth_bytes/ { peak = \$2 }
            /^window_paste_ms/ { paste = \$2 }
            /^window_peak_growth_bytes/ { window_peak = \$2 }
            /^window_peak_growth_again_bytes/ { window_again = \$2 }
            END {
                if (wl_paste_ns > 0) {
                    printf \"  wl_paste_ms %.1f\\n\", wl_paste_ns / 1e6
                    printf \"  read_to_wl_paste_ratio %.2f\\n\", read / (wl_paste_ns / 1e6)
                }
                if (offered > 1048576) {
                    printf \"  read_mb_per_s %.0f\\n\", offered / 1e6 / (read / 1000)
                    if (wl_paste_ns > 0)
                        printf \"  wl_paste_mb_per_s %.0f\\n\", offered / 1e6 / (wl_paste_ns / 1e9)
                    printf \"  peak_growth_to_offered_ratio %.2f\\n\", peak / offered
                }
                printf \"  per_type_ms %.3f\\n\", read / types
                if (paste != \"\") {
                    printf \"  window_paste_to_read_ratio %.2f\\n\", paste / read
                    if (wl_paste_ns > 0)
                        printf \"  window_paste_to_wl_paste_ratio %.2f\\n\", paste / (wl_paste_ns / 1e6)
                    if (offered > 1048576)
                        printf \"  window_peak_growth_to_offered_ratio %.2f\\n\", window_peak / offered
                    if (offered > 1048576)
                        printf \"  window_peak_growth_again_to_offered_ratio %.2f\\n\", window_again / offered
                    else
                        printf \"  window_per_type_ms %.3f\\n\", paste / types
                }
            }" "$work/bench.out"
    }

    small=""
    i=1
    while [ $i -le 19 ]; do
        small="$small application/x-qarvel-bench-$i=bytes:$((i * 1024))"
        i=$((i + 1))
    done
    for mib in 64 1024; do
        echo "big_type_mib $mib"
        offer wl-paste window $small application/x-qarvel-bench-big=bytes:$((mib * 1024 * 1024))
    done

    echo "one_type_mib 256"
    offer wl-paste application/x-qarvel-bench-one=bytes:$((256 * 1024 * 1024))
    "$BENCH_BUILD"/bench/fresh_copy_bench 256 | sed "s/^/  /"

    for count in 10 1000 4000; do
        echo "small_types $count"
        many=""
        i=1
        while [ $i -le $count ]; do
            many="$many application/x-qarvel-many-$i=bytes:64"
            i=$((i + 1))
        done
        offer window $many
    done
    rm -rf "$work"
'
