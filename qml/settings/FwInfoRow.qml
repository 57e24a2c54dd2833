import QtQuick 2.15
import "../widgets"

// One line of a block: the name on the left, the value on the right.
Item {
    id: row
    property string label: ""
    property string value: ""
    property bool bold: false
    property color valueBackground: "transparent"
    property bool labelTappable: false
    property bool valueTappable: false
    signal labelTapped()
    signal valueTapped()
    width: parent ? parent.width : 0
    height: visible ? 24 : 0

    FwInfoText {
        id: labelText
        objectName: "label"
        width: parent.width * 0.5 - 4
        anchors.verticalCenter: parent.verticalCenter
        font.bold: row.bold
        text: row.label

        MouseArea2 {
            objectName: "labelArea"
            anchors.fill: parent
            enabled: row.labelTappable
            onClicked: row.labelTapped()
        }
    }

    Rectangle {
        objectName: "valueBox"
        x: parent.width * 0.5
        width: parent.width * 0.5
        height: parent.height
        color: row.valueBackground

        FwInfoText {
            objectName: "value"
            anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
            verticalAlignment: Text.AlignVCenter
            font.bold: row.bold
            text: row.value
        }

        MouseArea2 {
            objectName: "valueArea"
            anchors.fill: parent
            enabled: row.valueTappable
            onClicked: row.valueTapped()
        }
    }
}
