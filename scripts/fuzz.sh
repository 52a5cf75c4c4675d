#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer and runs each for a
# bounded time (seconds, default 60). The seeds in fuzz/corpus stay as they
# are; what the fuzzer finds goes to the build folder, crashes included.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQARVEL_FUZZ=ON -DQARVEL_SANITIZE=ON >/dev/null
cmake --build "$build" -j2 --target ini_reader_fuzz

mkdir -p "$build/corpus/ini_reader" "$build/artifacts"
"$build/fuzz/ini_reader_fuzz" -max_total_time="$seconds" -timeout=5 -max_len=4096 \
    -artifact_prefix="$build/artifacts/" "$build/corpus/ini_reader" fuzz/corpus
