import QtQuick 2.15

// The power-interruption question: two wide buttons, keep or clear.
DialogFrame {
    id: dialog

    property string theTitle: ""
    property string theAcceptText: ""
    property string theCancelText: ""

    signal accepted()
    signal cancelled()

    component WideButton: NumericKeyboardButton {
        width: parent.width - 75
        height: 60
        keycode: ""
        labelSize: 22
        wrapLabel: true

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border { width: 2; color: "#646464" }
        }
    }

    Text {
        objectName: "titleText"
        anchors { top: parent.top; topMargin: 20; left: parent.left; right: parent.right
                  leftMargin: 20; rightMargin: 20 }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 24
        font.bold: true
        color: "#646464"
        text: dialog.theTitle
    }

    WideButton {
        id: acceptButton
        objectName: "acceptButton"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.verticalCenter }
        label: dialog.theAcceptText
        onClicked: {
            dialog.visible = false
            dialog.accepted()
        }
    }

    WideButton {
        objectName: "cancelButton"
        anchors { horizontalCenter: parent.horizontalCenter; top: acceptButton.bottom
                  topMargin: 40 }
        label: dialog.theCancelText
        onClicked: {
            dialog.visible = false
            dialog.cancelled()
        }
    }
}
