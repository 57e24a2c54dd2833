import QtQuick 2.15
import "../widgets"

// One value out of a few, stepped with the arrows at its sides.
Row {
    id: chooser

    property string label: ""
    property var options: []
    property int index: 0
    property int labelWidth: 0
    property int fieldWidth: 0
    property int fieldHeight: 0

    spacing: 10

    Text {
        width: chooser.labelWidth
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 20
        font.bold: true
        color: uiSkin.generalFontColor
        text: chooser.label
    }
    Rectangle {
        width: chooser.fieldWidth
        height: chooser.fieldHeight
        color: "#c0c0c0"

        Text {
            objectName: "chooserValue"
            anchors.centerIn: parent
            font.pixelSize: 20
            color: uiSkin.generalFontColor
            text: chooser.options.length > chooser.index ? chooser.options[chooser.index] : ""
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 26
            font.bold: true
            color: chooser.index > 0 ? uiSkin.generalFontColor : "#909090"
            text: "\u2039"
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 26
            font.bold: true
            color: chooser.index < chooser.options.length - 1 ? uiSkin.generalFontColor
                                                              : "#909090"
            text: "\u203a"
        }
        MouseArea2 {
            objectName: "chooserLeft"
            width: parent.width / 2
            height: parent.height
            onClicked: {
                vki.aKeyWasPressed()
                if (chooser.index > 0)
                    chooser.index--
            }
        }
        MouseArea2 {
            objectName: "chooserRight"
            x: parent.width / 2
            width: parent.width / 2
            height: parent.height
            onClicked: {
                vki.aKeyWasPressed()
                if (chooser.index < chooser.options.length - 1)
                    chooser.index++
            }
        }
    }
}
