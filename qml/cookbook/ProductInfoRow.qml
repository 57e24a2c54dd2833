import QtQuick 2.15

// One label and value line of a product's information box. The value comes from the
// catalogue and is shown as plain text.
Item {
    id: row

    property string label: ""
    property string value: ""
    property int labelWidth: 180
    property int valueWidth: 120
    property int fontSize: 18

    width: labelWidth + 15 + valueWidth
    height: Math.max(labelText.paintedHeight, valueText.height)

    Text {
        id: labelText
        objectName: "infoLabel"
        width: row.labelWidth
        anchors.left: parent.left
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
        font.pixelSize: row.fontSize
        font.bold: true
        color: uiSkin.generalFontColor
        text: row.label
    }

    Text {
        id: valueText
        objectName: "infoValue"
        anchors.left: labelText.right
        anchors.leftMargin: 15
        anchors.top: labelText.top
        width: row.valueWidth
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: row.fontSize
        color: uiSkin.generalFontColor
        text: row.value
    }
}
