import QtQuick 2.15
import "../widgets"

// The lock of the pager's current page: closed while the page is locked, open while it
// is unlocked, dimmed where the page's lock cannot be used.
MouseArea2 {
    id: lock

    property var page: null
    // The pager may hold the lock while the page must not be left.
    property bool usable: true
    readonly property int lockLevel: page ? page.lockLevel : 0

    width: 70
    height: 80
    visible: lockLevel !== 0
    enabled: lockLevel > 0 && usable

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        opacity: lock.enabled ? 1.0 : 0.3
        source: lock.page && lock.page.itemLocked ? "../images/lockSmallClosed.png"
                                                  : "../images/lockSmallOpen.png"
    }
}
