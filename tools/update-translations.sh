#!/bin/sh
# Extracts every translatable text of the screens (qsTr) and of the program (tr and the
# QT_TRANSLATE_NOOP tables) into translations/*.ts, keeping the renderings already there.
# Run it after adding or changing a user text, then write the new French and Spanish
# renderings into the two files (the build compiles them into the program).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
extract() {
    lupdate -silent -no-obsolete -locations none -extensions qml,js,cpp,h \
        -source-language en_US -target-language "$1" qml src -ts "translations/$2.ts"
}
extract en_US jextr_eng_USA
extract fr_FR jextr_fra
extract es_ES jextr_spa
