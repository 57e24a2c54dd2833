#!/bin/sh
# Builds the libFuzzer target for Modbus reply assembly with clang and runs it.
#   tools/run-fuzz.sh [seconds]      (default 60)
# Needs clang-14 and libclang-rt-14-dev; kept out of the normal build and of CI.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 missing: apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev" >&2
    exit 1
fi
cmake -S "$here" -B "$build" -DJEX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DJEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_modbusreply -j "$(nproc)"
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
# One good read reply to start from: node 1, read 21 from 13.
printf '\001\200\000\015\024\000\001\003\052' > "$corpus/seed-read"
cd "$build"
QT_LOGGING_RULES="*.debug=false;*.warning=false" \
    ./tests/fuzz_modbusreply -max_total_time="$seconds" -print_final_stats=1 "$corpus"
