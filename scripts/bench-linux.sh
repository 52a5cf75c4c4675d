#!/bin/sh
# Benchmark of the Linux program's paste (prints figures; not a test).
# Another process owns a clipboard of 20 targets, one of them 64 MiB, then
# 1 GiB. For each, prints the time from Ctrl+V to the end of the read in the
# real main window, the time a bare xcb loop in one process (no GUI) needs
# for the same targets, their ratio, the longest time the window did not
# answer during the paste, and the growth of the window's peak memory
# against the bytes offered, for that paste and for a second paste of the
# same (the first paste's one-time costs left out); at 64 MiB also xclip's
# time. Then one 256 MiB
# entry by `qarvel --dump`: MB/s beside the bare loop's and a plain memory
# copy's into fresh pages, and its peak memory against the entry. Then the
# cost per target of pastes of 10, 1,000 and 4,000 small targets, and the
# time of pastes from an owner that stays silent for 1, 3 and 10 targets.
# The small targets' cost is given twice: the reader's alone, and the whole
# paste's with the window listing the rows.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel qarvel_paste_bench qarvel_xcb_fetch_bench qarvel_test_source \
    fresh_copy_bench >/dev/null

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

export BENCH_BUILD="$build" BENCH_TYPES="$types" BENCH_WORK="$work"
./scripts/with-xvfb.sh sh -c '
    set -eu
    export QT_QPA_PLATFORM=xcb
    bin="$BENCH_BUILD/tests/qt/program"

    # Owns the clipboard with the given types until stopped.
    own() {
        # A "ready" left by the last owner must not pass for this one.
        rm -f "$BENCH_WORK/owner.out"
        "$bin"/qarvel_test_source clipboard "$@" >"$BENCH_WORK/owner.out" 2>/dev/null &
        owner=$!
        while ! grep -q ready "$BENCH_WORK/owner.out" 2>/dev/null; do sleep 0.1; done
    }

    for mib in 64 1024; do
        head -c $((mib * 1024 * 1024)) /dev/urandom >"$BENCH_WORK/big"
        own $BENCH_TYPES application/x-qarvel-bench-big="$BENCH_WORK/big"
        targets=$(xclip -o -selection clipboard -t TARGETS)
        echo "big_entry_mib $mib"
        echo "targets $(echo "$targets" | wc -l)"
        xclip_ns=0
        if [ $mib = 64 ]; then
            start=$(date +%s%N)
            for t in $targets; do xclip -o -selection clipboard -t "$t" >/dev/null 2>&1 || true; done
            xclip_ns=$(( $(date +%s%N) - start ))
        fi
        "$bin"/qarvel_xcb_fetch_bench >"$BENCH_WORK/bench.out"
        "$bin"/qarvel_paste_bench "$(echo "$targets" | wc -l)" >>"$BENCH_WORK/bench.out"
        kill $owner
        wait $owner 2>/dev/null || true
        awk -v xclip_ns="$xclip_ns" "
            { print \"  \" \$0 }
            /^paste_ms/ { paste = \$2 }
            /^xcb_loop_ms/ { loop = \$2 }
            /^bytes_offered/ { offered = \$2 }
            /^peak_growth_bytes/ { peak = \$2 }
            /^peak_growth_again_bytes/ { again = \$2 }
            END {
                if (xclip_ns > 0) {
                    printf \"  xclip_ms %.1f\\n\", xclip_ns / 1e6
                    printf \"  paste_to_xclip_ratio %.2f\\n\", paste / (xclip_ns / 1e6)
                }
                printf \"  paste_to_xcb_loop_ratio %.2f\\n\", paste / loop
                printf \"  peak_growth_to_offered_ratio %.2f\\n\", peak / offered
                printf \"  peak_growth_again_to_offered_ratio %.2f\\n\", again / offered
            }" "$BENCH_WORK/bench.out"
    done

    echo "one_entry_mib 256"
    head -c $((256 * 1024 * 1024)) /dev/urandom >"$BENCH_WORK/big"
    own application/x-qarvel-bench-one="$BENCH_WORK/big"
    "$bin"/qarvel_xcb_fetch_bench application/x-qarvel-bench-one >"$BENCH_WORK/one.out"
    start=$(date +%s%N)
    /usr/bin/time -f "dump_peak_kib %M" -o "$BENCH_WORK/time.out" \
        "$BENCH_BUILD"/bin/qarvel --dump application/x-qarvel-bench-one >/dev/null
    echo "dump_ms $(( ($(date +%s%N) - start) / 1000000 ))" >>"$BENCH_WORK/one.out"
    cat "$BENCH_WORK/time.out" >>"$BENCH_WORK/one.out"
    kill $owner
    wait $owner 2>/dev/null || true
    "$BENCH_BUILD"/bench/fresh_copy_bench 256 >>"$BENCH_WORK/one.out"
    awk "
        { print \"  \" \$0 }
        /^xcb_loop_ms/ { loop = \$2 }
        /^dump_ms/ { dump = \$2 }
        /^dump_peak_kib/ { peak = \$2 }
        END {
            printf \"  dump_mb_per_s %.0f\\n\", 256 * 1.048576 / (dump / 1000)
            printf \"  xcb_loop_mb_per_s %.0f\\n\", 256 * 1.048576 / (loop / 1000)
            printf \"  dump_to_xcb_loop_ratio %.2f\\n\", dump / loop
            printf \"  dump_peak_to_entry_ratio %.2f\\n\", peak / (256 * 1024)
        }" "$BENCH_WORK/one.out"

    for count in 10 1000 4000; do
        echo "small_targets $count"
        "$bin"/qarvel_paste_bench reader $count | sed "s/^/  /"
        "$bin"/qarvel_paste_bench many $count | sed "s/^/  /"
    done

    for silent in 1 3 10; do
        echo "silent_targets $silent"
        "$bin"/qarvel_paste_bench silent $silent | sed "s/^/  /"
    done
'
