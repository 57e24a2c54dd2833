import QtQuick 2.15
import "widgets"

// The pop-up in which the crew picks breakfast or lunch/dinner. Its host closes it on the
// signal and decides what the choice does.
Item {
    id: dayPartPanel

    property bool portrait: false
    property int stemHeight: 30

    signal dayPartSelectedSignal(int aValue)

    width: 430
    // The two buttons, 50 high and 20 apart, 35 below the top and 40 above the bottom.
    height: 35 + 50 + 20 + 50 + 40

    // The panel is made when it first opens.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            // The downward stem runs into the dock: its shadow would lie on the dock.
            DayPartPanelShape {
                portrait: dayPartPanel.portrait
                stemHeight: dayPartPanel.stemHeight
                stemShown: !dayPartPanel.portrait
                anchors.leftMargin: 8
                anchors.topMargin: 8
                anchors.rightMargin: -8
                anchors.bottomMargin: -8
                fill: "#80000000"
            }

            DayPartPanelShape {
                portrait: dayPartPanel.portrait
                stemHeight: dayPartPanel.stemHeight
                objectName: "panelArea"
                fill: uiSkin.dockAreaBackgroundColor
            }

            // Stray touches on the panel go nowhere.
            MouseArea2 {
                anchors.fill: parent
            }

            Column {
                id: buttons
                x: 60
                y: 35
                width: parent.width - 60 - 40
                spacing: 20

                Repeater {
                    model: 2

                    Rectangle {
                        id: button
                        readonly property int dayPart: index
                        objectName: index === 0 ? "breakfastButton" : "lunchDinnerButton"
                        width: buttons.width
                        height: 50
                        radius: 10
                        color: touch.pressed ? "#808080" : "white"

                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: button.dayPart === 0 ? qsTr("Breakfast") + tro.emptyStr
                                                       : qsTr("Lunch/Dinner") + tro.emptyStr
                            font.pixelSize: 28
                            color: "black"
                        }

                        Rectangle {
                            objectName: "underline"
                            anchors.top: label.bottom
                            anchors.horizontalCenter: label.horizontalCenter
                            width: label.paintedWidth
                            height: 2
                            color: "black"
                            visible: daypartManager.nextDayPart === button.dayPart
                        }

                        MouseArea2 {
                            id: touch
                            anchors.fill: parent
                            onClicked: dayPartPanel.dayPartSelectedSignal(button.dayPart)
                        }
                    }
                }
            }
        }
    }
}
