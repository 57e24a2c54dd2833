#!/bin/sh
# Renders the screens the README shows into docs/screens/, each from a hub built
# in-process by jexscreens (offscreen unless QT_QPA_PLATFORM says otherwise):
#   tools/render-screens.sh
# Builds jexscreens in the build folder first (JEX_BUILD_DIR, default build/). The
# program's log of each picture is shown only when that picture fails.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target jexscreens -j "$(nproc)"

out="$here/docs/screens"
mkdir -p "$out"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# render NAME OPTIONS...: docs/screens/NAME.png
render() {
    name="$1"
    shift
    if "$build/jexscreens" "$@" --out "$out/$name.png" >"$log" 2>&1; then
        echo "docs/screens/$name.png"
    else
        cat "$log" >&2
        echo "docs/screens/$name.png failed" >&2
        exit 1
    fi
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
