#!/bin/sh
# Benchmark of `qarvel --offer` on X11 (prints figures; not a test). A saved
# folder of 20 entries, one of them 64 MiB: the time xclip needs to read
# every entry from Qarvel's offer, against reading the same bytes from xclip
# -i owners (one per entry; only the reads are timed), their ratio, and
# Qarvel's peak memory against the bytes offered.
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

export BENCH_BUILD="$build" BENCH_WORK="$work" BENCH_TOTAL="$(cat "$work"/saved/e*.bin | wc -c)"
./scripts/with-xvfb.sh sh -c '
    set -eu
    /usr/bin/time -f "%M" -o "$BENCH_WORK/peak_kib" "$BENCH_BUILD"/bin/qarvel --offer "$BENCH_WORK/saved" \
        2>"$BENCH_WORK/offer.err" &
    offer=$!
    until xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q bench-20; do sleep 0.1; done
    start=$(date +%s%N)
    for i in $(seq 1 20); do xclip -o -selection clipboard -t "application/x-qarvel-bench-$i" >/dev/null; done
    offer_ns=$(( $(date +%s%N) - start ))

    xclip_ns=0
    for i in $(seq 1 20); do
        xclip -i -selection clipboard -t "application/x-qarvel-bench-$i" "$BENCH_WORK/saved/e$i.bin"
        until xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx "application/x-qarvel-bench-$i"; do
            sleep 0.05
        done
        start=$(date +%s%N)
        xclip -o -selection clipboard -t "application/x-qarvel-bench-$i" >/dev/null
        xclip_ns=$(( xclip_ns + $(date +%s%N) - start ))
    done
    wait $offer
    peak=$(( $(cat "$BENCH_WORK/peak_kib") * 1024 ))
    echo "offer_read_ms $((offer_ns / 1000000))"
    echo "xclip_read_ms $((xclip_ns / 1000000))"
    awk -v o="$offer_ns" -v x="$xclip_ns" -v p="$peak" -v t="$BENCH_TOTAL" "BEGIN {
        printf \"read ratio %.2f (goal <= 1.0)\\n\", o / x
        printf \"peak memory over bytes offered %.2f (goal <= 1.05)\\n\", p / t
    }"
'
