import QtQuick 2.15
import "../widgets"

// Menu import: lists the menu data files of the USB stick (or, after a long press on the
// refresh key, of the preloaded menus) and imports the chosen one. The result comes back
// through the importer's signals, which the main screen shows.
GenericSettingsItem {
    id: page

    // The importer's sources (its ZQ_IMPORT_SOURCE_ values): the USB stick and the
    // preloaded menus. Plain numbers, so that the page loads where the enum type is not
    // registered.
    readonly property int sourceUsb: 0
    readonly property int sourceLocal: 1
    property int importSource: sourceUsb
    property int selectedRow: -1
    property string selectedName: ""
    // How long the refresh key must be held to switch folders.
    property int holdIntervalMs: 800

    readonly property bool localSource: importSource !== sourceUsb

    function clearSelection() {
        selectedRow = -1
        selectedName = ""
    }

    function listFiles() {
        zqp.getZqImportDirList()
        clearSelection()
    }

    function toggleSource() {
        importSource = localSource ? sourceUsb : sourceLocal
        zqp.set_importSource(importSource)
        listFiles()
    }

    function importSelected() {
        if (selectedName === "")
            return
        zqp.set_zqImportFilename(selectedName)
        zqp.importBrisoltFile(selectedName)
    }

    objectName: "zqUsbUpdateItem"
    itemName: "BrisoltUpdatePanel"
    lockLevel: 1
    itemLocked: true

    // A new listing may not hold the remembered name any more.
    Connections {
        target: zqp
        function onDirContentChanged() { page.clearSelection() }
    }

    Text {
        id: title
        objectName: "zqTitle"
        anchors { top: parent.top; topMargin: 20; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: "black"
        text: qsTr("<b>Brisolt</b> Update") + tro.emptyStr
    }

    Rectangle {
        id: listFrame
        objectName: "zqFileListFrame"
        width: 440
        height: page.portrait ? 350 : 200
        anchors { top: title.bottom; topMargin: 20; horizontalCenter: parent.horizontalCenter }
        color: "#a0a0a0"
        border.width: 1
        border.color: "black"

        ListView {
            id: files
            objectName: "zqFileList"
            anchors { fill: parent; margins: 1; rightMargin: 17 }
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: zqp.dirContent

            delegate: Rectangle {
                objectName: "zqFileRow" + index
                width: files.width
                height: 40
                color: index % 2 ? "white" : "#a5fcff"

                Text {
                    objectName: "zqFileName"
                    anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    color: "black"
                    text: modelData
                }

                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 3
                    border.color: "#007700"
                    visible: page.selectedRow === index
                }

                MouseArea2 {
                    anchors.fill: parent
                    onClicked: {
                        vki.aKeyWasPressed()
                        page.selectedRow = index
                        page.selectedName = modelData
                    }
                }
            }
        }

        ListScrollBar {
            anchors { top: parent.top; bottom: parent.bottom; right: parent.right; margins: 1 }
            list: files
            fades: true
        }

        Text {
            objectName: "zqNoFiles"
            anchors.centerIn: parent
            visible: zqp.numOfFiles === 0
            font.pixelSize: 18
            font.bold: true
            color: "black"
            text: qsTr("No Brisolt files found!") + tro.emptyStr
        }
    }

    Row {
        anchors { top: listFrame.bottom; topMargin: 30; horizontalCenter: parent.horizontalCenter }
        spacing: 60

        Rectangle {
            id: refreshButton
            objectName: "zqRefreshButton"
            width: 100
            height: 70
            radius: 6
            color: refreshArea.pressed ? Qt.darker(uiSkin.keyboardButtonColor, 2.0)
                                       : uiSkin.keyboardButtonColor

            Image {
                anchors.centerIn: parent
                source: "../images/refreshIcon.png"
            }

            // Marks the preloaded menus as the listed folder.
            Rectangle {
                objectName: "zqLocalFrame"
                anchors { fill: parent; margins: -6 }
                color: "transparent"
                radius: 8
                border.width: 4
                border.color: "red"
                visible: page.localSource
            }

            MouseArea2 {
                id: refreshArea
                anchors.fill: parent
                pressAndHoldInterval: page.holdIntervalMs
                onClicked: {
                    vki.aKeyWasPressed()
                    page.listFiles()
                }
                onPressAndHold: {
                    vki.aKeyWasPressed()
                    page.toggleSource()
                }
            }
        }

        Rectangle {
            id: acceptButton
            objectName: "zqAcceptButton"
            width: 100
            height: 70
            radius: 6
            enabled: page.selectedName !== ""
            opacity: enabled ? 1.0 : 0.4
            color: acceptArea.pressed ? Qt.darker(uiSkin.keyboardButtonColor, 2.0)
                                      : uiSkin.keyboardButtonColor

            Image {
                anchors.centerIn: parent
                source: "../widgets/images/acceptCheckmark_noOutline.png"
            }

            MouseArea2 {
                id: acceptArea
                anchors.fill: parent
                onClicked: {
                    vki.aKeyWasPressed()
                    page.importSelected()
                }
            }
        }
    }
}
