import QtQuick 2.15

// Content that is made when it first shows, with the item it lies in, and is kept from
// then on: an overlay that stays hidden costs nothing at start-up.
Loader {
    property bool shown: false

    active: visible || shown
    onVisibleChanged: if (visible) shown = true
}
