import QtQuick 2.15

// A yes/no question: a title, a text and the accept/cancel bar.
DialogFrame {
    id: dialog

    property string theTitle: ""
    property string theText: ""

    signal accepted()
    signal cancelled()

    // The box's content is made at its first showing.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Text {
                objectName: "titleText"
                anchors { top: parent.top; topMargin: 20; left: parent.left; right: parent.right
                          leftMargin: 20; rightMargin: 20 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 20
                font.bold: true
                color: "#646464"
                text: dialog.theTitle
            }

            Text {
                objectName: "bodyText"
                width: 320
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.verticalCenter
                          bottomMargin: 10 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 18
                color: "#646464"
                text: dialog.theText
            }

            AcceptCancelItem {
                objectName: "acceptCancelBar"
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                          bottomMargin: 20 }
                onUserAccepted: {
                    dialog.visible = false
                    dialog.accepted()
                }
                onUserCancelled: {
                    dialog.visible = false
                    dialog.cancelled()
                }
            }
        }
    }
}
