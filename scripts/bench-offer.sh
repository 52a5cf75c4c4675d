#!/bin/sh
# Benchmark of `qarvel --offer` (prints figures; not a test). A saved folder
# of 20 entries, one of them 64 MiB: the time the desktop's own tool needs to
# read every entry from Qarvel's offer, against reading the same bytes from
# that tool's own owners (one per entry; only the reads are timed), their
# ratio, and Qarvel's peak memory against the bytes offered. On X11 (Xvfb)
# the tool is xclip; with `--wayland`, on a private headless sway, wl-paste
# and wl-copy.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/saved"
# The folder as --save-all writes it.
json='{"formats":['
i=1
while [ $i -le 20 ]; do
    if [ $i -eq 20 ]; then size=$((64 * 1024 * 1024)); else size=$((i * 1024)); fi
    head -c $size /dev/urandom >"$work/saved/e$i.bin"
    sum=$(sha256sum "$work/saved/e$i.bin" | cut -d' ' -f1)
    [ $i -gt 1 ] && json="$json,"
    json="$json{\"name\":\"application/x-qarvel-bench-$i\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":$size,\"sha256\":\"$sum\",\"file\":\"e$i.bin\"}"
    i=$((i + 1))
done
printf '%s]}\n' "$json" >"$work/saved/index.json"

# The desktop's tool: list the types, read one, own one (bytes on stdin).
if [ "${1:-}" = --wayland ]; then
    desktop=./scripts/with-sway.sh
    export BENCH_TOOL=wl-paste BENCH_LIST="wl-paste -l" BENCH_READ="wl-paste -n -t" BENCH_OWN="wl-copy -t"
else
    desktop=./scripts/with-xvfb.sh
    export BENCH_TOOL=xclip BENCH_LIST="xclip -o -selection clipboard -t TARGETS" \
        BENCH_READ="xclip -o -selection clipboard -t" BENCH_OWN="xclip -i -selection clipboard -t"
fi

export BENCH_BUILD="$build" BENCH_WORK="$work" BENCH_TOTAL="$(cat "$work"/saved/e*.bin | wc -c)"
$desktop sh -c '
    set -eu
    /usr/bin/time -f "%M" -o "$BENCH_WORK/peak_kib" "$BENCH_BUILD"/bin/qarvel --offer "$BENCH_WORK/saved" \
        2>"$BENCH_WORK/offer.err" &
    offer=$!
    until $BENCH_LIST 2>/dev/null | grep -q bench-20; do sleep 0.1; done
    start=$(date +%s%N)
    for i in $(seq 1 20); do $BENCH_READ "application/x-qarvel-bench-$i" >/dev/null; done
    offer_ns=$(( $(date +%s%N) - start ))

    tool_ns=0
    for i in $(seq 1 20); do
        $BENCH_OWN "application/x-qarvel-bench-$i" <"$BENCH_WORK/saved/e$i.bin"
        until $BENCH_LIST 2>/dev/null | grep -qx "application/x-qarvel-bench-$i"; do
            sleep 0.05
        done
        start=$(date +%s%N)
        $BENCH_READ "application/x-qarvel-bench-$i" >/dev/null
        tool_ns=$(( tool_ns + $(date +%s%N) - start ))
    done
    wait $offer
    peak=$(( $(cat "$BENCH_WORK/peak_kib") * 1024 ))
    echo "offer_read_ms $((offer_ns / 1000000))"
    echo "${BENCH_TOOL}_read_ms $((tool_ns / 1000000))"
    awk -v o="$offer_ns" -v x="$tool_ns" -v p="$peak" -v t="$BENCH_TOTAL" "BEGIN {
        printf \"read ratio %.2f (goal <= 1.0)\\n\", o / x
        printf \"peak memory over bytes offered %.2f (goal <= 1.05)\\n\", p / t
    }"
'
