import QtQuick 2.15
import "../widgets"

// The frame of every settings page: what the pager reads and sets on a page, the
// unlocked page's border and, while the page is locked, the touch area that asks for the
// access code. A page's own items go on top of the frame's background; the catch area
// lies above them, or below them when the page allows interaction while locked.
Rectangle {
    id: page

    property bool itemActive: false
    // 0: no lock; -1: the lock cannot be used; 1 or more: the access level to unlock.
    property int lockLevel: 0
    property bool itemLocked: false
    property bool itemModified: false
    property bool itemInitialized: false
    property bool allowInteraction: false
    property bool scrollActive: false
    property int unlockedLevel: 0
    // A list or dialog of the page covers it: the pager's lock and dots leave it alone.
    property bool modalOpen: false
    property string itemName: ""
    property int landscapeWidth: 710
    property int landscapeHeight: 480
    property int portraitWidth: 480
    property int portraitHeight: 710
    readonly property bool portrait: cabinetManager.orientationPortrait

    signal askForPinPad()

    function initialize() {
        itemInitialized = true
    }

    width: portrait ? portraitWidth : landscapeWidth
    height: portrait ? portraitHeight : landscapeHeight
    color: uiSkin.generalPanelBackgroundColor

    // The unlocked page's frame: red while changes wait to be accepted or cancelled.
    Rectangle {
        objectName: "unlockedFrame"
        anchors.fill: parent
        z: 10000
        visible: page.lockLevel > 0 && !page.itemLocked
        color: "transparent"
        border.width: 6
        border.color: page.itemModified ? "red" : "#ffda00"
    }

    // The strip along the right edge stays free for the pager's flick.
    MouseArea2 {
        objectName: "lockedCatchArea"
        anchors { fill: parent; rightMargin: 4 }
        z: page.allowInteraction ? -1 : 9999
        visible: page.itemLocked
        onClicked: if (page.lockLevel > 0) page.askForPinPad()
    }
}
