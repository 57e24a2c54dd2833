#!/bin/sh
# Renders the screens the README shows into docs/screens/, each from a hub built
# in-process by jexscreens (offscreen unless QT_QPA_PLATFORM says otherwise):
#   tools/render-screens.sh
# Builds jexscreens in the build folder first (JEX_BUILD_DIR, default build/) and runs
# up to JEX_JOBS renderers at once (default: the number of processors). Each picture waits
# for its screens to show, not for a time, so a busy machine only makes it slower. The
# program's log of each picture is shown only when that picture fails; a picture that
# fails leaves the committed one as it was.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
jobs="${JEX_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target jexscreens -j "$jobs"

out="$here/docs/screens"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render NAME OPTIONS...: docs/screens/NAME.png, in the background once fewer than
# $jobs renderers run.
running=0
render() {
    name="$1"
    shift
    if [ "$running" -ge "$jobs" ]; then
        wait_all
    fi
    (
        if "$build/jexscreens" "$@" --out "$work/$name.png" >"$work/$name.log" 2>&1; then
            mv "$work/$name.png" "$out/$name.png"
            echo "docs/screens/$name.png"
        else
            cat "$work/$name.log" >&2
            echo "docs/screens/$name.png failed" >&2
            touch "$work/$name.failed"
        fi
    ) &
    running=$((running + 1))
}

wait_all() {
    wait
    running=0
}

# Landscape: a primary without a peer, upright with its dock on the left.
landscape="--ui-id 1 --singledisplay"
render grid-landscape $landscape --screen grid
# Portrait: the panel is mounted turned, and the picture shows it as the panel does.
render grid-portrait --ui-id 32 --screen grid
render home-fra $landscape --language fra --screen home
render prompt-fra $landscape --language fra --screen prompt
render daypart-fra $landscape --language fra --screen daypart
render grid-landscape-spa $landscape --language spa --screen grid

# Sheets for a reviewer: every screen and dialog the crew and a manager open, in each
# language, on a landscape and a portrait cabinet.
for language in eng_USA spa fra; do
    render "sheet-landscape-$language" $landscape --language "$language" --screen sheet
    render "sheet-portrait-$language" --ui-id 32 --language "$language" --screen sheet
done
wait_all

if ls "$work"/*.failed >/dev/null 2>&1; then
    exit 1
fi
