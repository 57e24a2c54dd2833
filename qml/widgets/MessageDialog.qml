import QtQuick 2.15

// The general message box. `theText` is rich text: callers escape every text that
// comes from outside before joining it in (TextUtil.escapeHtml).
DialogFrame {
    id: dialog

    property string theText: ""
    property bool showCloseButton: true
    property bool showDisableAlarmButton: false
    // Silencing hides only the alarm button; a new alarm or a new showing brings it back.
    property bool alarmSilenced: false

    signal closeButtonPressed()
    signal disableAlarmButtonPressed()

    onShowDisableAlarmButtonChanged: alarmSilenced = false
    onVisibleChanged: if (visible) alarmSilenced = false

    // The box's content is made at its first showing.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Text {
                objectName: "messageText"
                width: 320
                height: 180
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.verticalCenter
                          bottomMargin: 10 }
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignBottom
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font.pixelSize: 18
                color: uiSkin.servicePageTitleFontColor
                text: dialog.theText
            }

            NumericKeyboardButton {
                objectName: "closeButton"
                width: 120
                height: 48
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                          bottomMargin: 20 }
                visible: dialog.showCloseButton
                reportVki: false
                label: qsTr("Close") + tro.emptyStr
                labelSize: 18
                onClicked: {
                    dialog.visible = false
                    dialog.closeButtonPressed()
                }
            }

            // Lies over the close button: the first press silences, the next one closes.
            NumericKeyboardButton {
                objectName: "disableAlarmButton"
                width: 140
                height: 48
                anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
                          bottomMargin: 20 }
                visible: dialog.showDisableAlarmButton && !dialog.alarmSilenced
                reportVki: false
                label: qsTr("Silence Alarm") + tro.emptyStr
                labelSize: 18
                onClicked: {
                    dialog.alarmSilenced = true
                    dialog.disableAlarmButtonPressed()
                }
            }
        }
    }
}
