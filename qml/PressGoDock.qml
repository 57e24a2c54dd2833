import QtQuick 2.15
import "widgets"
import "sysmon"
import "network"

// The dock of the press-and-go screen: a 90-pixel column on the left or a 90-pixel row
// at the bottom, with the function buttons from its start and the maker logo at its far
// end. The buttons only announce what the crew asked for; the main screen acts.
Rectangle {
    id: dock

    // Column (left dock) or row (bottom dock).
    property bool vertical: true
    // While the day-part selector is open the home and padlock buttons stay disabled.
    property bool dayPartSelectorOpen: false
    // The Wi-Fi icon and the cabinets-on-network indicator (primary with NFC only).
    property bool networkIconsShown: false
    property bool hiddenTagsShown: false
    property int cabinetsOnNetwork: 0
    property bool networkConnected: false
    // A tap on the Wi-Fi icon shows the cabinets indicator this long.
    property int networkIndicatorMs: 2000
    // Holding the Wi-Fi icon this long starts the address detection of the factory test.
    property int udpBroadcastHoldMs: 5000
    property bool indicatorShowing: false

    signal homeRequested()
    signal dayPartRequested()
    signal lockRequested()
    signal languageRequested()
    signal hiddenTagsRequested()
    signal hiddenTagsHideRequested()
    signal screenshotRequested()

    readonly property int buttonSize: 90

    color: uiSkin.dockAreaBackgroundColor

    // Only the dock on show is made: the cabinet keeps its dock where it is.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            // Stray touches between and around the buttons end here.
            MouseArea2 {
                anchors.fill: parent
            }

            Timer {
                id: indicatorTimer
                interval: dock.networkIndicatorMs
                onTriggered: if (!indicatorTouch.pressed) dock.indicatorShowing = false
            }

            // A full dock of network icons reaches over the far end: the buttons lie above the
            // logo there.
            Column {
                objectName: "canQueueDebugText"
                visible: dock.vertical && cabinetManager.uiDebug
                anchors { bottom: logo.top; bottomMargin: 4; horizontalCenter: parent.horizontalCenter }

                Text { font.pixelSize: 14; color: "white"; text: cbm.sendQDepth }
                Text { font.pixelSize: 14; color: "white"; text: cbm.sendQWaterMark }
            }

            // The logo takes what the buttons leave at the far end, never a button's place:
            // a full dock of network icons leaves the left dock a strip for a smaller logo,
            // and a portrait bottom dock too little for one.
            Image {
                id: logo
                objectName: "logo"
                readonly property real room: dock.vertical ? dock.height - buttons.height
                                                           : dock.width - buttons.width
                x: dock.vertical ? 0 : dock.width - width
                y: dock.vertical ? dock.height - height : (dock.height - height) / 2
                width: dock.vertical ? 90 : Math.min(90, room)
                height: dock.vertical ? Math.min(60, room) : 60
                visible: width >= 40 && height >= 24
                fillMode: Image.PreserveAspectFit
                source: "images/swiftPadLogo.png"

                MouseArea2 {
                    anchors.fill: parent
                    onDoubleClicked: dock.screenshotRequested()
                }
            }

            Grid {
                id: buttons
                objectName: "dockButtons"
                columns: dock.vertical ? 1 : 10
                rows: dock.vertical ? 10 : 1
                flow: dock.vertical ? Grid.TopToBottom : Grid.LeftToRight
                verticalItemAlignment: Grid.AlignVCenter

                Image {
                    objectName: "homeButton"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    source: "images/homeWhite.png"
                    enabled: !dock.dayPartSelectorOpen
                    opacity: enabled ? 1.0 : 0.4

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: dock.homeRequested()
                    }
                }

                Image {
                    objectName: "dayPartButton"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    source: "images/dayPartSelectTolvin.png"

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: dock.dayPartRequested()
                    }
                }

                Image {
                    objectName: "padLockButton"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    source: "images/padLockButton.png"
                    enabled: !dock.dayPartSelectorOpen
                    opacity: enabled ? 1.0 : 0.4

                    MouseArea2 {
                        anchors.fill: parent
                        onPressAndHold: dock.lockRequested()
                    }
                }

                Image {
                    objectName: "languageButton"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    source: "images/languages.png"

                    Rectangle {
                        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                                  bottomMargin: 4 }
                        width: languageName.implicitWidth + 12
                        height: languageName.implicitHeight + 4
                        radius: height / 2
                        color: "#B0000000"

                        Text {
                            id: languageName
                            objectName: "languageName"
                            anchors.centerIn: parent
                            font.pixelSize: 12
                            color: "white"
                            textFormat: Text.PlainText
                            text: tro.getLanguageName(tro.languageId) + tro.emptyStr
                        }
                    }

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: dock.languageRequested()
                    }
                }

                // Shown in the Wi-Fi icon's place for a moment after a tap on it.
                CabinetCountBadge {
                    id: cabinetsIndicator
                    objectName: "cabinetsIndicator"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    visible: dock.networkIconsShown && dock.indicatorShowing
                    followsDiscovery: false
                    count: dock.cabinetsOnNetwork
                    connected: dock.networkConnected

                    MouseArea2 {
                        id: indicatorTouch
                        anchors.fill: parent
                        onClicked: if (dock.hiddenTagsShown) dock.hiddenTagsHideRequested()
                        onPressAndHold: dock.hiddenTagsRequested()
                        // A hold that outlasted the indicator's time keeps it until the release.
                        onReleased: if (!indicatorTimer.running) dock.indicatorShowing = false
                        onCanceled: if (!indicatorTimer.running) dock.indicatorShowing = false
                    }
                }

                Image {
                    id: wifiButton
                    objectName: "wifiButton"
                    width: dock.buttonSize
                    height: dock.buttonSize
                    visible: dock.networkIconsShown && !dock.indicatorShowing
                    source: visible ? wifiStatus.source : ""

                    // The level logic of the status icon; the dock draws its picture full size.
                    WifiStatusIcon {
                        id: wifiStatus
                        visible: false
                    }

                    Image {
                        objectName: "brokerDisconnected"
                        anchors { right: parent.right; top: parent.top; margins: 6 }
                        source: visible ? "images/BrokerDisconnected.png" : ""
                        visible: jexnm.wifiApConnected && configManager.iotType === "KWO_KIVO"
                                 && !configManager.iotConnected
                    }

                    Timer {
                        id: udpBroadcastHold
                        interval: dock.udpBroadcastHoldMs
                        property bool fired: false
                        onTriggered: {
                            fired = true
                            eolTest.startUdpbroadcast()
                        }
                    }

                    MouseArea2 {
                        objectName: "wifiTouch"
                        anchors.fill: parent
                        onPressed: {
                            udpBroadcastHold.fired = false
                            udpBroadcastHold.restart()
                        }
                        onReleased: udpBroadcastHold.stop()
                        onCanceled: udpBroadcastHold.stop()
                        onExited: udpBroadcastHold.stop()
                        onClicked: {
                            if (udpBroadcastHold.fired)
                                return
                            dock.indicatorShowing = true
                            indicatorTimer.restart()
                        }
                    }
                }

                Column {
                    objectName: "wifiDebugText"
                    visible: !dock.vertical && cabinetManager.uiDebug

                    Text { font.pixelSize: 14; color: "white"; text: "Q: " + jexnm.wifiLink }
                    Text { font.pixelSize: 14; color: "white"; text: "L: " + jexnm.wifiLevel }
                    Text { font.pixelSize: 14; color: "white"; text: "N: " + jexnm.wifiNoise }
                }
            }
        }
    }
}
