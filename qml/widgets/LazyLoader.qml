import QtQuick 2.15

// Content that is made when it first shows, with the item it lies in, and is kept from
// then on: an overlay that stays hidden costs nothing at start-up.
Loader {
    property bool shown: false

    // The content, made now if it has not been yet: for an overlay that fills it in
    // before it shows.
    function made() {
        shown = true
        return item
    }

    active: visible || shown
    onVisibleChanged: if (visible) shown = true
}
