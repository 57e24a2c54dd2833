import QtQuick 2.15

// Progress of a long transfer: a text and a bar filled to `percentComplete`.
DialogFrame {
    id: dialog

    property string theText: ""
    property real percentComplete: 0
    // A value out of range (no size known yet) must not draw outside the bar.
    readonly property real shownPercent: isFinite(percentComplete)
                                         ? Math.max(0, Math.min(100, percentComplete)) : 0

    // Where the screen's dock lies along the bottom rather than the left.
    property bool dockAtBottom: false

    panelImage: true
    // The dock's icons stay in sight beside it: centred, 100 pixels clear of the dock's side
    // and of the opposite one.
    box.width: dockAtBottom ? width - 100 : width - 200
    box.height: dockAtBottom ? height - 200 : height - 100

    // The box's content is made at its first showing.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            Text {
                objectName: "progressText"
                anchors { left: parent.left; right: parent.right; leftMargin: 20; rightMargin: 20
                          bottom: progressBar.top; bottomMargin: 20 }
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 18
                color: "#646464"
                text: dialog.theText
            }

            Rectangle {
                id: progressBar
                objectName: "progressBar"
                // Its full width where the box has room for it, as in landscape; inside the box
                // in portrait.
                width: Math.min(460, parent.width - 40)
                height: 36
                anchors { horizontalCenter: parent.horizontalCenter; top: parent.verticalCenter }
                radius: height / 2
                color: "transparent"
                border { width: 4; color: "#646464" }

                readonly property real innerWidth: width - 2 * border.width

                Rectangle {
                    objectName: "progressFill"
                    x: progressBar.border.width
                    y: progressBar.border.width
                    height: progressBar.height - 2 * progressBar.border.width
                    width: progressBar.height
                           + (progressBar.innerWidth - progressBar.height) * dialog.shownPercent / 100
                    radius: height / 2
                    color: "grey"
                }

                Text {
                    objectName: "percentText"
                    anchors.centerIn: parent
                    font.pixelSize: 18
                    font.bold: true
                    color: uiSkin.pageDotsBorder
                    text: Math.round(dialog.shownPercent) + "%"
                }
            }
        }
    }
}
