import QtQuick 2.15
import "widgets"
import "settings"

// The home screen: back to the grid, the cookbook, the menu update from USB and the
// settings. It holds both settings pagers and the import-result listener.
Rectangle {
    id: home

    readonly property bool portrait: cabinetManager.orientationPortrait

    signal showCookBook()

    width: portrait ? 480 : 800
    height: portrait ? 800 : 480
    visible: false
    color: uiSkin.dockAreaBackgroundColor

    onVisibleChanged: if (!visible) closePagers()

    // The screens that are sent back to the grid close both settings pagers too.
    function closePagers() {
        if (content.item)
            content.item.closePager()
    }

    // The service tool's system information, sound and heating tests open the settings
    // pager on the page they need, over the home screen.
    function showServicePage(slot) {
        visible = true
        content.item.showServicePage(slot)
    }

    Connections {
        target: typeof eolTest !== "undefined" ? eolTest : null
        function onSystemInfoTestStart() { home.showServicePage(9) }
        function onSoundTestStart() { home.showServicePage(1) }
        function onHeatingTestCommand() { home.showServicePage(6) }
    }

    Connections {
        target: cabinetManager
        function onSystemInfoTestStart() { home.showServicePage(9) }
    }

    LazyLoader {
        id: content
        anchors.fill: parent

        sourceComponent: Item {
            // Both pagers close with the home screen.
            function closePager() {
                serviceListView.closePager()
                updatesListView.closePager()
            }

            // The service tool's tests open the settings pager on their page.
            function showServicePage(slot) {
                serviceListView.showSlot(slot)
            }

            // Stray touches must not reach the grid underneath.
            MouseArea2 {
                anchors.fill: parent
            }

            Item {
                id: strip
                x: 0
                y: home.portrait ? home.height - 90 : 0
                width: home.portrait ? home.width : 90
                height: home.portrait ? 90 : home.height

                Image {
                    width: 90
                    height: 90
                    fillMode: Image.PreserveAspectFit
                    source: "images/homeClear.png"
                }

                Image {
                    objectName: "logo"
                    x: home.portrait ? strip.width - width : 0
                    y: home.portrait ? (strip.height - height) / 2 : strip.height - height
                    width: 90
                    height: 60
                    fillMode: Image.PreserveAspectFit
                    source: "images/swiftPadLogo.png"

                    MouseArea2 {
                        anchors.fill: parent
                        onDoubleClicked: if (jexDisplay.screenshotsEnabled) cabinetManager.screenShot()
                    }
                }
            }

            Rectangle {
                id: panel
                x: home.portrait ? 2 : strip.width + 2
                y: 2
                width: home.portrait ? home.width - 4 : home.width - strip.width - 4
                height: home.portrait ? home.height - strip.height - 4 : home.height - 4
                color: uiSkin.generalPanelBackgroundColor

                Item {
                    anchors.fill: parent

                    HomeField {
                        objectName: "pressAndGoField"
                        image: "images/pressAndGo.png"
                        onClicked: {
                            vki.aKeyWasPressed()
                            home.visible = false
                        }
                    }

                    HomeField {
                        objectName: "cookbookField"
                        column: 1
                        image: "images/cookbook.png"
                        onClicked: {
                            vki.aKeyWasPressed()
                            daypartManager.dayPartEditInitialize()
                            menuManager.initializeEditDataModels()
                            productsListPanel.initializeProductEditView()
                            home.showCookBook()
                        }
                    }

                    HomeField {
                        objectName: "usbField"
                        row: 1
                        image: "images/usbIcon.png"
                        onClicked: {
                            if (cabinetManager.activelyHolding) {
                                messageDialog.theText = qsTr("Brisolt Import Unavailable<br>while timers are active!")
                                        + tro.emptyStr
                                messageDialog.showCloseButton = true
                                messageDialog.visible = true
                                return
                            }
                            vki.aKeyWasPressed()
                            updatesListView.visible = true
                        }
                    }

                    HomeField {
                        objectName: "settingsField"
                        column: 1
                        row: 1
                        image: "images/settings.png"
                        onClicked: {
                            vki.aKeyWasPressed()
                            serviceListView.visible = true
                        }
                    }
                }

                // The cross between the fields: a line across the middle, and two bars that
                // leave a gap of 20 pixels on each side of the centre.
                Rectangle {
                    width: parent.width * 0.6
                    height: 2
                    anchors.centerIn: parent
                    color: "#a0a0a0"
                }

                Rectangle {
                    width: 2
                    height: 137
                    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.verticalCenter
                              bottomMargin: 20 }
                    color: "#a0a0a0"
                }

                Rectangle {
                    width: 2
                    height: 137
                    anchors { horizontalCenter: parent.horizontalCenter; top: parent.verticalCenter
                              topMargin: 20 }
                    color: "#a0a0a0"
                }
            }

            UpdatesListView {
                id: updatesListView
                objectName: "updatesListView"
                anchors.fill: parent
            }

            ServiceListView {
                id: serviceListView
                objectName: "serviceListView"
                anchors.fill: parent
            }
        }
    }

    // Never shown: only its listener for the import results is in use.
    SystemUpdateScreen {
        id: systemUpdateScreen
        objectName: "systemUpdateScreen"
    }
}
