#!/bin/sh
# Benchmark of the Windows program under Wine: from Ctrl+V to the last row
# shown, for an X clipboard of 20 types with one of 64 MiB, against a bare
# OleGetClipboard/EnumFormatEtc/GetData loop over the same clipboard (the
# floor that Wine's own transfer sets). The clipboard's owner is a native
# Qt program of the benchmark's own, as xclip offers one type only. Then the
# window's parts alone: the format list with 100,000 rows, and hiding the
# paste's progress at a read's end. Then slow neighbours: qarvel-cli.exe
# --list of five entries whose second and fourth answer after STALL_S
# seconds, the third of 1 MiB at once: the rows' sizes and the time to the
# last row. Prints figures; never fails on time.
set -eu
cd "$(dirname "$0")/.."
TYPES=20
BIG_MIB=64
ROUNDS=3
STALL_S=${QARVEL_BENCH_STALL_S:-20}
BUILD=${QARVEL_BENCH_BUILD:-build/windows64}
export BUILD

if [ -z "${QARVEL_BENCH_INNER:-}" ]; then
    ./scripts/install-deps.sh
    cmake --preset windows64 -B "$BUILD" >/dev/null
    cmake --build "$BUILD" --target Qarvel QarvelProbe QarvelClipboardLoop \
        QarvelPasteTimer QarvelWindowBench QarvelClipboardOwner qarvel-cli
    mkdir -p "$BUILD/native"
    g++ -std=c++17 -O2 -fPIC -o "$BUILD/native/x-clipboard-owner" tests/win/program/bench/x-clipboard-owner.cpp \
        $(pkg-config --cflags --libs Qt6Gui)
    QARVEL_BENCH_INNER=1 exec ./scripts/with-xvfb.sh "$0"
fi

. ./scripts/wine-env.sh
./scripts/wine-prefix.sh
bin=$BUILD/bin
work=$(mktemp -d)
qarvel_pid=""
cleanup() {
    [ -n "$qarvel_pid" ] && kill "$qarvel_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT


# A new X clipboard owner with $1 types ($2 MiB in one of them); waits
# until it owns the clipboard and Wine has had time to notice.
fill() {
    "$BUILD/native/x-clipboard-owner" "$1" "$2" </dev/null >"$work/fill.out" 2>&1 &
    until grep -q ready "$work/fill.out" 2>/dev/null; do sleep 0.1; done
    sleep 1
}

# Milliseconds from a line "... ms=N".
ms_of() { sed -n 's/.*ms=\([0-9.]*\).*/\1/p'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Clipboard: $TYPES types, one of $BIG_MIB MiB, the others 1 KiB; $ROUNDS rounds, medians."
: >"$work/bare"
for round in $(seq $ROUNDS); do
    fill $TYPES $BIG_MIB
    line=$(wine_run "$bin/QarvelClipboardLoop.exe")
    echo "  bare loop, round $round: $line"
    echo "$line" | ms_of >>"$work/bare"
    # Wine lists the types it maps, so the rows to wait for are what it gave.
    entries=$(echo "$line" | sed -n 's/.*entries=\([0-9]*\).*/\1/p')
done

"$WINELOADER" "$bin/Qarvel.exe" </dev/null >"$work/qarvel.log" 2>&1 &
qarvel_pid=$!
wine_run "$bin/QarvelProbe.exe" wait >/dev/null
: >"$work/program"
for round in $(seq $ROUNDS); do
    # Start each round from a short list, so the timer sees the new rows.
    fill 1 0
    wine_run "$bin/QarvelProbe.exe" command paste >/dev/null
    until [ "$(wine_run "$bin/QarvelProbe.exe" count)" -lt "$entries" ]; do sleep 0.1; done
    fill $TYPES $BIG_MIB
    line=$(wine_run "$bin/QarvelPasteTimer.exe" "$entries")
    echo "  Qarvel Ctrl+V to last row, round $round: $line"
    echo "$line" | ms_of >>"$work/program"
    # Rows are listed before their bytes: the next round's paste comes once
    # none waits (a repeat during a read is answered by that read).
    until wine_run "$bin/QarvelProbe.exe" rows | awk -F'\t' '$4 == "" { w = 1 } END { exit w }'; do sleep 0.2; done
done
wine_run "$bin/QarvelProbe.exe" close >/dev/null
wait "$qarvel_pid" || true
qarvel_pid=""

bare=$(median <"$work/bare")
program=$(median <"$work/program")
echo "Bare OLE loop:            ${bare} ms"
echo "Qarvel, Ctrl+V to last row: ${program} ms"
awk -v p="$program" -v b="$bare" 'BEGIN { if (b > 0) printf "Ratio Qarvel / bare loop: %.2f\n", p / b }'

echo "The window's parts alone:"
wine_run "$bin/QarvelWindowBench.exe" 100000 | sed 's/^/  /'

"$WINELOADER" "$bin/QarvelClipboardOwner.exe" neighbours "$STALL_S" $((STALL_S * 3 + 30)) </dev/null >"$work/owner.out" 2>&1 &
owner_pid=$!
until grep -q owning "$work/owner.out" 2>/dev/null; do sleep 0.1; done
sleep 1
started=$(date +%s%N)
"$WINELOADER" "$bin/qarvel-cli.exe" --list </dev/null >"$work/neighbours" 2>&1 || true
took=$((($(date +%s%N) - started) / 1000000))
kill "$owner_pid" 2>/dev/null || true
wait "$owner_pid" 2>/dev/null || true
echo "Slow neighbours (2 of 5 entries answering after $STALL_S s), qarvel-cli.exe --list: last row after $took ms"
tr -d '\r' <"$work/neighbours" | grep '^Qarvel' | awk -F'\t' '{ printf "  %s: %s bytes\n", $1, $4 }'
