import QtQuick 2.15

// A message box for long rich texts: a bold title and a body that scrolls.
DialogFrame {
    id: dialog

    property string title: ""
    property string theText: ""
    property int cwidth: 400
    property bool showCloseButton: true

    signal closeButtonPressed()

    panelImage: true
    panelImageOpacity: 0.93
    box.width: cwidth

    // The box's content is made at its first showing.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Text {
                id: titleText
                anchors { top: parent.top; topMargin: 20; left: parent.left; right: parent.right
                          leftMargin: 20; rightMargin: 20 }
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: uiSkin.generalFontColor
                text: dialog.title
            }

            Flickable {
                id: body
                objectName: "bodyFlickable"
                anchors { top: titleText.bottom; topMargin: 10; bottom: closeButton.top; bottomMargin: 10
                          left: parent.left; right: parent.right; leftMargin: 20; rightMargin: 20 }
                clip: true
                contentWidth: width
                contentHeight: bodyText.height
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: bodyText
                    width: body.width
                    wrapMode: Text.Wrap
                    textFormat: Text.RichText
                    font.pixelSize: 18
                    color: uiSkin.generalFontColor
                    text: dialog.theText
                }
            }

            NumericKeyboardButton {
                id: closeButton
                objectName: "closeButton"
                width: 120
                height: 48
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                          bottomMargin: 20 }
                visible: dialog.showCloseButton
                keycode: ""
                label: qsTr("Close") + tro.emptyStr
                labelSize: 18
                onClicked: {
                    dialog.visible = false
                    dialog.closeButtonPressed()
                }
            }
        }
    }
}
