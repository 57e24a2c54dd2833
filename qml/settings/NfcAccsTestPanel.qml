import QtQuick 2.15
import "../widgets"

// "RFID Accessory Testing": shows what the tag at the first bin position says it holds,
// coloured as the tag's accessory is. Whoever opens it switches the IO-board manager's
// accessory test on; closing it here, or a long time without a touch, switches it off.
Rectangle {
    id: panel
    objectName: "nfcAccsTestPanel"

    // Product code of the tag last seen at bin 0; 0 for none.
    property int code: 0

    signal closed()

    width: 800
    height: 480
    color: "#f4f4f4"

    // [text colour, background] per product code.
    function codeColors(c) {
        switch (c) {
        case 1: return ["#000000", "#BF9474"]
        case 2: return ["#D19871", "#B86125"]
        case 3: return ["#AAB1B6", "#7C878E"]
        case 4: case 6: case 8: case 11: case 13: case 15: return ["#000000", "#FFFFFF"]
        case 5: return ["#777472", "#2D2926"]
        case 7: return ["#598DA3", "#004F71"]
        case 9: return ["#000000", "#3EB1C8"]
        case 10: return ["#9EA370", "#693F23"]
        case 12: return ["#8F9194", "#53565A"]
        case 14: return ["#000000", "#FF9E1B"]
        case 16: return ["#000000", "#E4002B"]
        default: return ["black", "transparent"]
        }
    }

    function codeText(c) {
        if (c === 101)
            return qsTr("Universal Tag") + tro.emptyStr
        var name = menuManager.getProductName(c)
        return name === undefined || name === null ? "" : String(name)
    }

    function close() {
        masterIOmanager.nfcAccsTestEnabled = false
        visible = false
        closed()
    }

    Connections {
        target: masterIOmanager
        function onNfcAccsTestUpdate() {
            panel.code = masterIOmanager.getFirstChannel()
        }
    }

    Connections {
        target: cabinetManager
        function onNoUserInteraction() {
            if (panel.visible)
                panel.close()
        }
    }

    // Touches beside its Close key stay on the panel: the page under it must not see them.
    MouseArea2 {
        objectName: "nfcTestCatchArea"
        anchors.fill: parent
    }

    // What it shows is made when it first opens.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Text {
                id: title
                anchors { top: parent.top; topMargin: 16; horizontalCenter: parent.horizontalCenter }
                font.pixelSize: 28
                font.bold: true
                text: qsTr("RFID Accessory Testing") + tro.emptyStr
            }

            Rectangle {
                id: valueBox
                objectName: "valueBox"
                anchors.centerIn: parent
                width: 500
                height: 120
                radius: 10
                border.color: "#808080"
                border.width: 2
                color: panel.codeColors(panel.code)[1]

                Text {
                    objectName: "valueText"
                    anchors.fill: parent
                    anchors.margins: 8
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 32
                    font.bold: true
                    color: panel.codeColors(panel.code)[0]
                    text: panel.codeText(panel.code)
                }
            }

            Rectangle {
                anchors { bottom: parent.bottom; bottomMargin: 24; horizontalCenter: parent.horizontalCenter }
                width: 160
                height: 54
                radius: 8
                color: "#4070c0"

                Text {
                    anchors.centerIn: parent
                    color: "white"
                    font.pixelSize: 22
                    font.bold: true
                    text: qsTr("Close") + tro.emptyStr
                }

                MouseArea2 {
                    objectName: "nfcTestCloseArea"
                    anchors.fill: parent
                    onClicked: {
                        vki.aKeyWasPressed()
                        panel.close()
                    }
                }
            }
        }
    }
}
