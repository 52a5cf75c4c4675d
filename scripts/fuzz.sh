#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer and runs each one: for a
# bounded time (seconds, default 60), or for FUZZ_RUNS executions when that
# is set. The seeds in fuzz/corpus* stay as they are; what the fuzzer finds
# goes to the build folder, crashes included. The test run builds the same
# targets without libFuzzer and replays each over its seeds (fuzz/CMakeLists.txt).
#   scripts/fuzz.sh [seconds] [target...]     targets: ini_reader saved_index decode_text ...
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
build="${FUZZ_BUILD_DIR:-build/fuzz}"
decoders=$(ls fuzz/corpus-decode)
targets="${*:-ini_reader saved_index $(for d in $decoders; do printf 'decode_%s ' "$d"; done)}"

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQARVEL_FUZZ=ON -DQARVEL_SANITIZE=ON >/dev/null
cmake --build "$build" -j2 --target $(for t in $targets; do printf '%s_fuzz ' "$t"; done)

if [ -n "${FUZZ_RUNS:-}" ]; then limit="-runs=$FUZZ_RUNS"; else limit="-max_total_time=$seconds"; fi
mkdir -p "$build/artifacts"
for target in $targets; do
    case $target in
    ini_reader) seeds=fuzz/corpus max_len=4096 ;;
    saved_index) seeds=fuzz/corpus-index max_len=8192 ;;
    decode_*) seeds="fuzz/corpus-decode/${target#decode_}" max_len=65536 ;;
    esac
    mkdir -p "$build/corpus/$target"
    rm -f "$build/artifacts/$target-"*
    echo "== $target"
    "$build/fuzz/${target}_fuzz" $limit -timeout=5 -max_len=$max_len -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$seeds" 2>&1 |
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)|Test unit written' || true
done

if ls "$build/artifacts" | grep -q .; then
    echo "findings in $build/artifacts"
    exit 1
fi
