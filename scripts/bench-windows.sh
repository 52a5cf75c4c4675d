#!/bin/sh
# Benchmark of the Windows program under Wine: from Ctrl+V to the read's end
# (the last row listed and none still waiting for its bytes), for an X clipboard of 20 types with one of 64 MiB, against a bare
# OleGetClipboard/EnumFormatEtc/GetData loop over the same clipboard (the
# floor that Wine's own transfer sets). The clipboard's owner is a native
# Qt program of the benchmark's own, as xclip offers one type only. Then the
# same with one of 1 GiB; MB/s for one 256 MiB entry beside the bare loop and
# a plain memory copy into fresh pages; the cost per entry at 10, 1,000 and
# 4,000 entries of an OLE owner; qarvel-cli.exe --offer of a saved folder;
# and 100,000 entries of the OLE owner, to the first rows shown. With each
# paste: the longest the window took to handle a message posted to it
# during the read (goal: 50 ms at most) and its peak memory growth over the
# bytes offered, beside the bare loop's (goal: 1.05 at most over that). Then the window's parts alone: the format list with 100,000 rows,
# and hiding the paste's progress at a read's end. Then slow neighbours:
# qarvel-cli.exe --list of five entries whose second and fourth answer
# after STALL_S seconds, the third of 1 MiB at once: the rows' sizes and the
# time to the last row. Prints figures; never fails on time.
set -eu
cd "$(dirname "$0")/.."
TYPES=20
BIG_MIB=64
ROUNDS=3
HUGE_MIB=1024
ONE_MIB=256
MANY_ENTRIES=100000
STALL_S=${QARVEL_BENCH_STALL_S:-20}
BUILD=${QARVEL_BENCH_BUILD:-build/windows64}
export BUILD

if [ -z "${QARVEL_BENCH_INNER:-}" ]; then
    ./scripts/install-deps.sh
    cmake --preset windows64 -B "$BUILD" >/dev/null
    cmake --build "$BUILD" --target Qarvel qarvel-cli QarvelProbe QarvelClipboardLoop \
        QarvelPasteTimer QarvelMemoryCopy QarvelClipboardOwner QarvelWindowBench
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
owner_pid=""
cleanup() {
    # Either may have ended already: that is no failure of the benchmark.
    if [ -n "$qarvel_pid" ]; then kill "$qarvel_pid" 2>/dev/null || true; fi
    if [ -n "$owner_pid" ]; then kill "$owner_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT


# A new X clipboard owner with $1 types ($2 MiB in one of them; none: an
# empty clipboard); waits until it owns the clipboard and Wine lists its
# types and the one Wine adds to them.
fill() {
    # The last owner's "ready" must not be taken for this one's.
    rm -f "$work/fill.out"
    "$BUILD/native/x-clipboard-owner" "$1" "$2" </dev/null >"$work/fill.out" 2>&1 &
    until grep -q ready "$work/fill.out" 2>/dev/null; do sleep 0.1; done
    waited=0
    until listed=$(wine_run "$bin/QarvelClipboardLoop.exe" formats | value_of formats) &&
        [ "$listed" = $(($1 + 1)) ]; do
        waited=$((waited + 1))
        if [ $waited -gt 300 ]; then
            echo "  (Wine lists $listed formats for $1 types)"
            break
        fi
        sleep 0.1
    done
    sleep 1
}

# A value "name=N" of a helper's line.
value_of() { sed -n "s/.* *$1=\([0-9.]*\).*/\1/p"; }

# Milliseconds from a line "... ms=N".
ms_of() { sed -n 's/.* ms=\([0-9.]*\).*/\1/p'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

largest() { sort -n | tail -n 1; }

# A size of Qarvel's process in bytes: VmRSS now, VmHWM its peak.
qarvel_memory() { awk -v key="$1:" '$1 == key { printf "%.0f\n", $2 * 1024 }' "/proc/$qarvel_pid/status"; }

probe() { wine_run "$bin/QarvelProbe.exe" "$@"; }

# Leaves Qarvel listing an empty clipboard (the one format Wine adds), so
# the timer sees the new rows come.
empty_list() {
    fill 0 0
    # A paste asked for while the last one's snapshot is still being kept
    # is asked for again.
    for try in $(seq 30); do
        probe command paste >/dev/null || true
        for wait in $(seq 20); do
            case "$(probe count || true)" in 0 | 1) return ;; esac
            sleep 0.5
        done
    done
    echo "  (Qarvel did not list the empty clipboard)"
}

# Ctrl+V in Qarvel until it lists $1 rows (at most $2 s), with $3 bytes
# offered: the timer's line, then Qarvel's peak memory growth over its size
# before the paste, and that over the bytes offered.
timed_paste() {
    # The kernel starts the peak anew at the size now.
    echo 5 >"/proc/$qarvel_pid/clear_refs"
    before=$(qarvel_memory VmRSS)
    line=$(wine_run "$bin/QarvelPasteTimer.exe" "$1" "$2") || true
    peak=$(qarvel_memory VmHWM)
    awk -v l="$line" -v g=$((peak - before)) -v o="$3" \
        'BEGIN { printf "%s growth=%.0f growth_ratio=%.3f\n", l, g, (o > 0 ? g / o : 0) }'
}

# The bare loop, while the idle Qarvel window is watched the way a paste
# watches it: its line, and the longest that window did not answer meanwhile
# (what Wine's server, busy with another program's transfer, costs it).
bare_loop() {
    rm -f "$work/watch.out"
    "$WINELOADER" "$bin/QarvelPasteTimer.exe" watch </dev/null >"$work/watch.out" 2>&1 &
    watch_pid=$!
    while ! grep -q watching "$work/watch.out" 2>/dev/null && kill -0 $watch_pid 2>/dev/null; do sleep 0.05; done
    bare_line=$(wine_run "$bin/QarvelClipboardLoop.exe") || true
    wine_run "$bin/QarvelPasteTimer.exe" end >/dev/null || true
    wait $watch_pid || true
    echo "$bare_line idle_unanswered_ms=$(tr -d '\r' <"$work/watch.out" | value_of unanswered_ms)"
}

# The bare loop over the X clipboard of $1 types with $2 MiB in one, then
# Qarvel's paste of the same, $3 rounds each; the lines into $work/bare and
# $work/program, named $4.
compare() {
    : >"$work/bare"
    : >"$work/program"
    for round in $(seq "$3"); do
        # From an empty clipboard, so the new one is told from the last.
        fill 0 0
        fill "$1" "$2"
        line=$(bare_loop)
        echo "  bare loop, $4, round $round: $line"
        echo "$line" >>"$work/bare"
        # Wine lists the types it maps, so the rows to wait for are what it gave.
        entries=$(echo "$line" | value_of entries)
        offered=$(echo "$line" | value_of bytes)
    done
    for round in $(seq "$3"); do
        empty_list
        fill "$1" "$2"
        line=$(timed_paste "$entries" 900 "$offered")
        echo "  Qarvel Ctrl+V to last row, $4, round $round: $line"
        echo "$line" >>"$work/program"
        check_qarvel
    done
}

# The OLE owner of the tests, with $1 entries of one format (1 to 251 bytes
# each), owning the clipboard until stop_owner.
start_owner() {
    rm -f "$work/owner.out"
    "$WINELOADER" "$bin/QarvelClipboardOwner.exe" many "$1" 1800 </dev/null >"$work/owner.out" 2>&1 &
    owner_pid=$!
    until grep -q owning "$work/owner.out" 2>/dev/null; do sleep 0.1; done
    sleep 1
}

stop_owner() {
    kill "$owner_pid" 2>/dev/null || true
    wait "$owner_pid" 2>/dev/null || true
    owner_pid=""
}

# The bytes of the OLE owner's $1 entries.
many_bytes() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; ++i) s += i % 251 + 1; print s }'; }

# compare, over the OLE owner's $1 entries, one round; named $2.
compare_many() {
    start_owner "$1"
    line=$(bare_loop)
    echo "  bare loop, $2: $line"
    echo "$line" >"$work/bare"
    stop_owner
    empty_list
    start_owner "$1"
    line=$(timed_paste "$1" 1500 "$(many_bytes "$1")")
    echo "  Qarvel Ctrl+V to last row, $2: $line"
    echo "$line" >"$work/program"
    stop_owner
    check_qarvel
}

start_qarvel() {
    "$WINELOADER" "$bin/Qarvel.exe" </dev/null >"$work/qarvel.log" 2>&1 &
    qarvel_pid=$!
    probe wait >/dev/null
}

# A Qarvel that ended during a paste is said, with its exit code and
# output, and started again for what follows.
check_qarvel() {
    if [ -r "/proc/$qarvel_pid/status" ] && ! grep -q '^State:.*Z' "/proc/$qarvel_pid/status"; then
        return
    fi
    rc=0
    wait "$qarvel_pid" || rc=$?
    echo "  Qarvel ended during that paste, exit code $rc; its output: $(tail -n 5 "$work/qarvel.log")"
    start_qarvel
}

# The medians of compare's last run: milliseconds, and Qarvel's worst
# unanswered interval and growth ratio.
bare_ms() { ms_of <"$work/bare" | median; }
program_ms() { value_of read_ms <"$work/program" | median; }
worst() { value_of "$1" <"$work/program" | largest; }
# The window's figures of compare's last run, and the bare loop's growth beside them.
answers() {
    echo "Longest the window did not answer: $(worst unanswered_ms) ms (idle, during the bare loop: $(value_of idle_unanswered_ms <"$work/bare" | largest) ms); peak memory growth / bytes offered: $(worst growth_ratio) (the bare loop's: $(value_of growth_ratio <"$work/bare" | largest))"
}

start_qarvel

echo "Clipboard: $TYPES types, one of $BIG_MIB MiB, the others 1 KiB; $ROUNDS rounds, medians."
compare $TYPES $BIG_MIB $ROUNDS "$BIG_MIB MiB"
bare=$(bare_ms)
program=$(program_ms)
echo "Bare OLE loop:            ${bare} ms"
echo "Qarvel, Ctrl+V to the read's end: ${program} ms"
awk -v p="$program" -v b="$bare" 'BEGIN { if (b > 0) printf "Ratio Qarvel / bare loop: %.2f\n", p / b }'
answers

echo
echo "Clipboard: $TYPES types, one of $HUGE_MIB MiB; one round."
compare $TYPES $HUGE_MIB 1 "$HUGE_MIB MiB"
awk -v p="$(program_ms)" -v b="$(bare_ms)" \
    'BEGIN { if (b > 0) printf "Ratio Qarvel / bare loop at 1 GiB: %.2f (%s ms / %s ms)\n", p / b, p, b }'
answers

echo
echo "One entry of $ONE_MIB MiB; $ROUNDS rounds, medians."
compare 1 $ONE_MIB $ROUNDS "$ONE_MIB MiB"
copy=$(wine_run "$bin/QarvelMemoryCopy.exe" $ONE_MIB)
echo "  plain copy into fresh pages: $copy"
bytes=$((ONE_MIB << 20))
for pair in "Qarvel:$(program_ms)" "Bare OLE loop:$(bare_ms)" "Plain memory copy:$(echo "$copy" | ms_of)"; do
    awk -v n="${pair%%:*}" -v ms="${pair##*:}" -v b=$bytes 'BEGIN { if (ms > 0) printf "%-18s %7.0f MB/s\n", n ":", b / 1e3 / ms }'
done
answers

echo
# Wine's own X import makes each entry of a large X clipboard cost more
# (1,000 targets: 100 ms each in the bare loop), so the cost per target is
# measured on an OLE owner's entries, which is Qarvel's own.
echo "Entries of an OLE owner, 1 to 251 bytes each: the cost per entry; one round each."
for entries in 10 1000 4000; do
    compare_many $entries "$entries entries"
    awk -v n=$entries -v p="$(program_ms)" -v b="$(bare_ms)" -v u="$(worst unanswered_ms)" \
        'BEGIN { printf "%5d entries: Qarvel %.3f ms an entry, bare loop %.3f ms an entry; longest unanswered %s ms\n",
                 n, p / n, b / n, u }'
done

echo
echo "qarvel-cli.exe --offer of a saved folder ($TYPES types, one of $BIG_MIB MiB), peak memory over an idle offer's (a folder of 1 KiB)."
# Peak resident bytes of one --offer of folder $1.
offer_peak() {
    /usr/bin/time -f %M -o "$work/time.out" "$WINELOADER" "$bin/qarvel-cli.exe" --offer "Z:$1" \
        </dev/null >"$work/offer.out" 2>&1 || echo "  --offer failed: $(cat "$work/offer.out")" >&2
    echo $(($(tail -n 1 "$work/time.out") * 1024))
}
fill 2 0
wine_run "$bin/qarvel-cli.exe" --save-all "Z:$work/idle" >/dev/null
fill $TYPES $BIG_MIB
wine_run "$bin/qarvel-cli.exe" --save-all "Z:$work/saved" >/dev/null
offered=$(find "$work/saved" -type f ! -name index.json -printf '%s\n' | awk '{ s += $1 } END { print s }')
idle=$(offer_peak "$work/idle")
peak=$(offer_peak "$work/saved")
awk -v g=$((peak - idle)) -v o="$offered" \
    'BEGIN { printf "--offer: peak growth over the idle offer %.0f bytes for %.0f offered: %.3f\n", g, o, (o > 0 ? g / o : 0) }'

echo
echo "$MANY_ENTRIES entries of an OLE owner, 1 to 251 bytes each; one round."
start_owner $MANY_ENTRIES
bare=$(bare_loop)
stop_owner
echo "  bare loop: $bare"
empty_list
start_owner $MANY_ENTRIES
line=$(timed_paste $MANY_ENTRIES 1500 "$(many_bytes $MANY_ENTRIES)")
stop_owner
check_qarvel
echo "  Qarvel Ctrl+V: $line"
echo "$MANY_ENTRIES entries: first rows shown after $(echo "$line" | value_of first_ms) ms, the last after $(echo "$line" | ms_of) ms, the read's end after $(echo "$line" | value_of read_ms) ms (the bare loop's: $(echo "$bare" | ms_of) ms); longest unanswered $(echo "$line" | value_of unanswered_ms) ms"

echo
echo "The window's parts alone:"
wine_run "$bin/QarvelWindowBench.exe" 100000 | sed 's/^/  /'

probe close >/dev/null
wait "$qarvel_pid" || true
qarvel_pid=""

echo
rm -f "$work/owner.out"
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
