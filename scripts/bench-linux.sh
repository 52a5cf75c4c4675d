#!/bin/sh
# Benchmark of the Linux program's paste (prints figures; not a test).
# Another process owns a clipboard of 20 targets, one of them 64 MiB. Prints
# the time from Ctrl+V to the last row shown in the real main window, the
# time xclip needs to fetch the same targets and a bare xcb loop in one
# process (no GUI) needs, the paste's ratio to each, the longest time the
# window did not answer during the paste, and the growth of the window's
# peak memory against the bytes offered. Then the time of pastes from an
# owner that stays silent for 1, 3 and 10 of its targets.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel_paste_bench qarvel_xcb_fetch_bench qarvel_test_source >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A Qt owner adds TARGETS, MULTIPLE, TIMESTAMP and SAVE_TARGETS to its types,
# and text/plain would add three more: 16 types make 20 targets.
types=""
i=1
while [ $i -le 15 ]; do
    head -c $((i * 1024)) /dev/urandom >"$work/small$i"
    types="$types application/x-qarvel-bench-$i=$work/small$i"
    i=$((i + 1))
done
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/big"
types="$types application/x-qarvel-bench-big=$work/big"

export BENCH_BUILD="$build" BENCH_TYPES="$types" BENCH_WORK="$work"
./scripts/with-xvfb.sh sh -c '
    set -eu
    export QT_QPA_PLATFORM=xcb
    "$BENCH_BUILD"/tests/qt/program/qarvel_test_source clipboard $BENCH_TYPES >"$BENCH_WORK/owner.out" 2>/dev/null &
    owner=$!
    while ! grep -q ready "$BENCH_WORK/owner.out" 2>/dev/null; do sleep 0.1; done
    targets=$(xclip -o -selection clipboard -t TARGETS)
    echo "targets $(echo "$targets" | wc -l)"

    start=$(date +%s%N)
    for t in $targets; do xclip -o -selection clipboard -t "$t" >/dev/null 2>&1 || true; done
    xclip_ns=$(( $(date +%s%N) - start ))

    "$BENCH_BUILD"/tests/qt/program/qarvel_xcb_fetch_bench >"$BENCH_WORK/bench.out"
    "$BENCH_BUILD"/tests/qt/program/qarvel_paste_bench "$(echo "$targets" | wc -l)" >>"$BENCH_WORK/bench.out"
    kill $owner
    cat "$BENCH_WORK/bench.out"
    awk -v xclip_ns="$xclip_ns" "
        /^paste_ms/ { paste = \$2 }
        /^xcb_loop_ms/ { loop = \$2 }
        /^bytes_offered/ { offered = \$2 }
        /^peak_growth_bytes/ { peak = \$2 }
        END {
            printf \"xclip_ms %.1f\\n\", xclip_ns / 1e6
            printf \"paste_to_xclip_ratio %.2f\\n\", paste / (xclip_ns / 1e6)
            printf \"paste_to_xcb_loop_ratio %.2f\\n\", paste / loop
            printf \"peak_growth_to_offered_ratio %.2f\\n\", peak / offered
        }" "$BENCH_WORK/bench.out"

    for silent in 1 3 10; do
        echo "silent_targets $silent"
        "$BENCH_BUILD"/tests/qt/program/qarvel_paste_bench silent $silent | sed "s/^/  /"
    done
'
