import QtQuick 2.15
import "../widgets"
import "../network"

// The dock of a settings pager: a 90-pixel column on the left, or a 90-pixel bar at the
// bottom in portrait, with the pager's icon, the cabinets counter where the pager shows
// it, the return button and the logo. The logo is also the recovery path of a forgotten
// manager code: more than ten further taps, each within the tap interval of the one
// before, set the code back to its default.
Rectangle {
    id: dock

    property bool portrait: false
    property url iconSource
    property bool counterShown: false
    property bool returnEnabled: true
    property int logoTapIntervalMs: 500
    property int logoTaps: 0
    readonly property bool counting: logoTimer.running

    signal returnRequested()

    function logoPressed() {
        if (!logoTimer.running) {
            logoTaps = 0
            logoTimer.restart()
            return
        }
        logoTaps += 1
        logoTimer.restart()
        if (logoTaps > 10) {
            logoTaps = 0
            configManager.resetManagerCode()
            jexDisplay.showMessage(qsTr("Manager's PIN# was reset.") + tro.emptyStr, true)
        }
    }

    x: 0
    y: portrait ? parent.height - 90 : 0
    width: portrait ? parent.width : 90
    height: portrait ? 90 : parent.height
    color: logoTimer.running && logoTaps > 4 ? "black" : uiSkin.dockAreaBackgroundColor

    Timer {
        id: logoTimer
        interval: dock.logoTapIntervalMs
        onTriggered: dock.logoTaps = 0
    }

    // Stray touches on the dock go nowhere.
    MouseArea2 {
        anchors.fill: parent
    }

    Grid {
        columns: dock.portrait ? 3 : 1

        Image {
            objectName: "dockIcon"
            width: 90
            height: 90
            fillMode: Image.PreserveAspectFit
            source: dock.iconSource
        }

        Item {
            width: 90
            height: 90
            visible: dock.counterShown

            CabinetCountBadge {
                objectName: "cabinetsCounter"
                anchors.centerIn: parent
                followsDiscovery: false
                count: typeof jexDisplay !== "undefined" ? jexDisplay.cabinetsOnNetwork : 0
                connected: typeof jexDisplay !== "undefined" && jexDisplay.networkConnected
            }
        }

        Image {
            objectName: "returnButton"
            width: 90
            height: 90
            fillMode: Image.PreserveAspectFit
            opacity: dock.returnEnabled ? 1.0 : 0.3
            source: "../images/return-button-white.png"

            MouseArea2 {
                anchors.fill: parent
                enabled: dock.returnEnabled
                onClicked: {
                    vki.aKeyWasPressed()
                    dock.returnRequested()
                }
            }
        }
    }

    Image {
        objectName: "pagerLogo"
        x: dock.portrait ? dock.width - width - 10 : 0
        y: dock.portrait ? (dock.height - height) / 2 : dock.height - height
        width: 90
        height: 60
        fillMode: Image.PreserveAspectFit
        source: "../images/swiftPadLogo.png"

        // Every press counts, also the second one of a double tap.
        MouseArea2 {
            anchors.fill: parent
            onPressed: dock.logoPressed()
            onDoubleClicked: {
                if (jexDisplay.screenshotsEnabled)
                    cabinetManager.screenShot()
            }
        }
    }
}
