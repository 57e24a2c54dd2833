#!/bin/sh
# Builds one libFuzzer target with clang and runs it for longer than CTest does, on the same
# corpus and seeds CTest gives it.
#   tools/run-fuzz.sh [seconds] [target]      (default 60 s, target modbusreply)
#   tools/run-fuzz.sh --list                  (every target the build declares)
# Needs clang-14 and libclang-rt-14-dev; CTest runs every target briefly where they exist.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 missing: apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev" >&2
    exit 1
fi
cmake -S "$here" -B "$build" -DBUILD_TESTING=ON >/dev/null
cd "$build"
targets=$(ctest -N -R '^fuzz_' | sed -n 's/^ *Test *#[0-9]*: fuzz_//p')
if [ "${1:-}" = "--list" ]; then
    echo "$targets"
    exit 0
fi
seconds="${1:-60}"
target="${2:-modbusreply}"
if ! echo "$targets" | grep -qx "$target"; then
    echo "unknown fuzz target '$target'; the build declares:" $targets >&2
    exit 1
fi
cmake --build "$build" --target "fuzz_$target" -j "$(nproc)"
# The seeds CTest would prepare first.
ctest -R 'seeds$' >/dev/null 2>&1 || true
# CTest's own command for the target, given more time.
command=$(ctest -N -V -R "^fuzz_$target\$" | sed -n 's/^.*Test command: //p' | tr -d '"')
command=$(echo "$command" | sed "s/-max_total_time=[0-9]*/-max_total_time=$seconds/")
cd "$build/tests"
# Paths from CMake hold no spaces.
# shellcheck disable=SC2086
ASAN_OPTIONS=detect_leaks=1 QT_LOGGING_RULES="*=false" $command -print_final_stats=1
