import QtQuick 2.15
import "widgets"

// The pans this cabinet still owns although no bin shows their tag. The crew can
// de-register one, which stops its bin timer and forgets the pan. Only the primary has
// the pan registry, so the list is filled only there.
Item {
    id: hiddenTags

    // The selected row, -1 for none, and its uid as "0x..." text. Kept here rather than
    // in the list, which moves its own current row whenever the model is rebuilt.
    property int currentIndex: -1
    property string currentTag: ""
    // While nothing is selected the registry rebuilds the list this often.
    property int refreshIntervalMs: 1000
    // A rebuild would take the row from under a finger that is on it.
    property bool rowPressed: false

    readonly property bool registryPresent: typeof nfcm !== "undefined" && nfcm !== null

    function toggleRow(row, tagnum) {
        if (row === currentIndex) {
            currentIndex = -1
            currentTag = ""
        } else {
            currentIndex = row
            currentTag = "0x" + tagnum
        }
    }

    function deregisterSelected() {
        if (registryPresent)
            nfcm.removeHiddenTag(currentTag)
        currentIndex = -1
    }

    anchors.fill: parent
    visible: false

    Timer {
        id: refreshTimer
        objectName: "hiddenTagsRefresh"
        interval: hiddenTags.refreshIntervalMs
        repeat: true
        running: hiddenTags.visible && hiddenTags.currentIndex < 0 && !hiddenTags.rowPressed
        onTriggered: if (hiddenTags.registryPresent) nfcm.rebuildTagsNotFoundInBins()
    }

    // The list is made when it first shows.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            id: content

            // The columns are as wide as their headings need, at least as wide as given.
            readonly property int tagColumnWidth: Math.max(150, tagHeading.implicitWidth + 10)
            readonly property int binColumnWidth: Math.max(60, binHeading.implicitWidth + 10)
            readonly property int productColumnWidth: Math.max(200, productHeading.implicitWidth + 10)

            // Touches outside the panel go nowhere.
            Rectangle {
                anchors.fill: parent
                color: "#a0000000"

                MouseArea2 {
                    anchors.fill: parent
                }
            }

            BorderImage {
                id: panel
                objectName: "hiddenTagsPanel"
                anchors { top: parent.top; topMargin: 50; bottom: parent.bottom; bottomMargin: 50
                          horizontalCenter: parent.horizontalCenter }
                width: headerRow.width + 40
                source: visible ? "widgets/images/NumericKeyboardInputBackground.png" : ""
                border { left: 17; top: 17; right: 17; bottom: 17 }

                Image {
                    id: closeImage
                    x: 15
                    y: 15
                    source: visible ? "images/closeX.png" : ""

                    MouseArea2 {
                        id: closeTouch
                        objectName: "hiddenTagsClose"
                        anchors { fill: parent; margins: -15 }
                        onClicked: hiddenTags.visible = false
                    }
                }

                // Between the close cross's touch area and as far from the right edge, wrapped
                // where a language needs more room.
                Text {
                    id: title
                    readonly property real sideRoom: closeImage.x + closeImage.width - closeTouch.anchors.margins + 4
                    anchors { top: parent.top; topMargin: 10; horizontalCenter: parent.horizontalCenter }
                    width: parent.width - 2 * sideRoom
                    height: Math.max(24, implicitHeight)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 20
                    font.bold: true
                    color: uiSkin.servicePageTitleFontColor
                    text: qsTr("Tags Not Found In Bins") + tro.emptyStr
                }

                // Below the title, and below the close cross's touch area.
                Row {
                    id: headerRow
                    anchors { top: title.bottom; horizontalCenter: parent.horizontalCenter
                              topMargin: Math.max(30, closeImage.y + closeImage.height
                                                      - closeTouch.anchors.margins + 4
                                                      - title.y - title.height) }
                    height: 24

                    Text {
                        id: tagHeading
                        width: content.tagColumnWidth
                        font.pixelSize: 18
                        color: uiSkin.generalFontColor
                        text: qsTr("Tag #") + tro.emptyStr
                    }
                    Text {
                        id: binHeading
                        width: content.binColumnWidth
                        font.pixelSize: 18
                        color: uiSkin.generalFontColor
                        text: qsTr("Bin #") + tro.emptyStr
                    }
                    Text {
                        id: productHeading
                        width: content.productColumnWidth
                        font.pixelSize: 18
                        color: uiSkin.generalFontColor
                        text: qsTr("Product") + tro.emptyStr
                    }
                }

                Rectangle {
                    anchors { top: headerRow.bottom; topMargin: 2; horizontalCenter: parent.horizontalCenter }
                    width: headerRow.width
                    height: 1
                    color: "#505050"
                }

                ListView {
                    id: tagList
                    objectName: "hiddenTagsList"
                    anchors { top: headerRow.bottom; topMargin: 10; bottom: parent.bottom
                              bottomMargin: 60; horizontalCenter: parent.horizontalCenter }
                    width: headerRow.width
                    clip: true
                    spacing: 20
                    currentIndex: -1
                    highlightFollowsCurrentItem: false
                    // Only the primary has the registry: elsewhere the list stays without a model.
                    Component.onCompleted: {
                        if (cabinetManager.iAmMaster && hiddenTags.registryPresent)
                            model = nfcm.tagBinModel
                    }

                    delegate: Rectangle {
                        readonly property bool selected: index === hiddenTags.currentIndex
                        readonly property color textColor: selected ? "white" : uiSkin.generalFontColor

                        width: rowContent.width + 8
                        height: 24
                        color: selected ? "#505050" : "#00000000"

                        Row {
                            id: rowContent
                            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }

                            Text {
                                width: content.tagColumnWidth
                                font.pixelSize: 18
                                color: textColor
                                textFormat: Text.PlainText
                                text: tagnum
                            }
                            Text {
                                width: content.binColumnWidth
                                font.pixelSize: 18
                                color: textColor
                                textFormat: Text.PlainText
                                text: binNum
                            }
                            Text {
                                width: content.productColumnWidth
                                font.pixelSize: 18
                                color: textColor
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                text: prodName
                            }
                        }

                        MouseArea2 {
                            anchors.fill: parent
                            onPressedChanged: hiddenTags.rowPressed = pressed
                            onClicked: hiddenTags.toggleRow(index, tagnum)
                        }
                    }
                }

                NumericKeyboardButton {
                    objectName: "deregisterButton"
                    anchors { bottom: parent.bottom; bottomMargin: 20; horizontalCenter: parent.horizontalCenter }
                    width: 180
                    height: 48
                    labelSize: 18
                    keycode: ""
                    label: qsTr("De-Register Tag") + tro.emptyStr
                    visible: hiddenTags.currentIndex >= 0
                    onClicked: hiddenTags.deregisterSelected()
                }
            }
        }
    }
}
