#!/bin/sh
# Builds everything and runs all tests.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
jobs=$(nproc)
cmake -S "$here" -B "$build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
