#!/bin/sh
# Benchmark of the history (prints figures; not a test). The real main
# window follows an owner of the tests' own that changes a 20-entry
# clipboard 1,000 times, with the History window open and a 1 MiB budget.
# Prints the history's largest footprint against its budget (goal: at most
# 1.0) and the time from each change to its rows in the list (the paste) and
# to its snapshot listed in the History window (goal: at most the paste's
# time plus 50 ms). Arguments: CHANGES BUDGET_MIB ENTRY_BYTES.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build="${BUILD_DIR:-build/linux-release}"
cmake --preset linux-release -B "$build" >/dev/null
cmake --build "$build" -j2 --target qarvel_history_bench >/dev/null
export BENCH_BUILD="$build" BENCH_ARGS="${*:-1000 1 4096}"
./scripts/with-xvfb.sh sh -c 'QT_QPA_PLATFORM=xcb "$BENCH_BUILD"/tests/qt/program/qarvel_history_bench $BENCH_ARGS'
