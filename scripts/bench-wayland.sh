#!/bin/sh
# Benchmark of the Linux program's Wayland reader (prints figures; not a
# test). On a private headless sway, the tests' own owner offers 20 types on
# the clipboard, one of them 64 MiB. Prints the time the reader takes for
# all of them through the data-control protocol, the time wl-paste needs to
# fetch the same types, their ratio, and the growth of the reader's peak
# memory against the bytes offered.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel_wayland_bench qarvel_wayland_source >/dev/null

types=""
i=1
while [ $i -le 19 ]; do
    types="$types application/x-qarvel-bench-$i=bytes:$((i * 1024))"
    i=$((i + 1))
done
types="$types application/x-qarvel-bench-big=bytes:$((64 * 1024 * 1024))"

export BENCH_BUILD="$build" BENCH_TYPES="$types"
./scripts/with-sway.sh sh -c '
    set -eu
    work=$(mktemp -d)
    "$BENCH_BUILD"/tests/qt/wayland/qarvel_wayland_source $BENCH_TYPES >"$work/owner.out" &
    owner=$!
    while ! grep -q ready "$work/owner.out" 2>/dev/null; do sleep 0.1; done
    echo "compositor $(sway --version)"
    types=$(wl-paste -l)
    echo "types $(echo "$types" | wc -l)"

    start=$(date +%s%N)
    for t in $types; do wl-paste -n -t "$t" >/dev/null; done
    wl_paste_ns=$(( $(date +%s%N) - start ))

    "$BENCH_BUILD"/tests/qt/wayland/qarvel_wayland_bench >"$work/bench.out"
    kill $owner
    cat "$work/bench.out"
    awk -v wl_paste_ns="$wl_paste_ns" "
        /^read_ms/ { read = \$2 }
        /^bytes_offered/ { offered = \$2 }
        /^peak_growth_bytes/ { peak = \$2 }
        END {
            printf \"wl_paste_ms %.1f\\n\", wl_paste_ns / 1e6
            printf \"read_to_wl_paste_ratio %.2f\\n\", read / (wl_paste_ns / 1e6)
            printf \"peak_growth_to_offered_ratio %.2f\\n\", peak / offered
        }" "$work/bench.out"
    rm -rf "$work"
'
