#!/bin/sh
# Builds one libFuzzer target with clang and runs it for longer than CTest does.
#   tools/run-fuzz.sh [seconds] [target]      (default 60 s, target modbusreply;
#                                            also menudatafile, holdinglist, pantable,
#                                            canframes, peermessages, pantracking, wifilink,
#                                            eolrequests, kivomessages)
# Needs clang-14 and libclang-rt-14-dev; CTest runs every target briefly where they exist.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
seconds="${1:-60}"
target="${2:-modbusreply}"
if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 missing: apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev" >&2
    exit 1
fi
cmake -S "$here" -B "$build" -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --target "fuzz_$target" -j "$(nproc)"
cd "$build/tests"
# The seeds CTest would prepare first.
ctest -R 'seeds$' >/dev/null 2>&1 || true
corpus="fuzz-$target-corpus"
mkdir -p "$corpus"
seeds=""
if [ "$target" = peermessages ]; then
    seeds="peerfuzz/seeds"
elif [ "$target" = wifilink ]; then
    seeds="$here/tests/wifimon/seeds"
elif [ "$target" = eolrequests ]; then
    seeds="$here/tests/eolfuzz/seeds"
elif [ "$target" = kivomessages ]; then
    seeds="$here/tests/kivofuzz/seeds"
elif [ "$target" = pantracking ]; then
    seeds=""
else
    for dir in "$here/tests/fuzz/seeds" "menufuzz/seeds" "nfcfuzz/$target"; do
        [ "$target" = modbusreply ] && [ "$dir" != "$here/tests/fuzz/seeds" ] && continue
        [ -d "$dir" ] && seeds="$seeds $dir"
    done
fi
ASAN_OPTIONS=detect_leaks=1 QT_LOGGING_RULES="*=false" \
    "./fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" $seeds
