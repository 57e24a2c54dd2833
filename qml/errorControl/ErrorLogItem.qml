import QtQuick 2.15

// One row of the errors log: date and time, the four codes and the description. The codes
// and the description come from the log files and are shown as they stand, never as markup.
Item {
    id: row

    property string date: ""
    property string time: ""
    property string codes: ""
    property string desc: ""
    property int textSize: 12
    property bool bold: false
    property color textColor: uiSkin.generalFontColor

    height: 22

    Row {
        anchors { fill: parent; leftMargin: 4 }

        Text {
            objectName: "dateTimeText"
            width: row.width / 3.5
            height: row.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: row.textSize
            font.bold: row.bold
            color: row.textColor
            text: row.date + " " + row.time
        }
        Text {
            objectName: "codesText"
            width: row.width / 4.5
            height: row.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: row.textSize
            font.bold: row.bold
            color: row.textColor
            text: "  " + row.codes
        }
        Text {
            objectName: "descText"
            width: row.width / 2
            height: row.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: row.textSize
            font.bold: row.bold
            color: row.textColor
            text: "  " + row.desc
        }
    }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#a0a0a0"
    }
}
