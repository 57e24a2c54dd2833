import QtQuick 2.15
import "widgets"
import "widgets/TextUtil.js" as TextUtil

// A full-screen menu import page that is built hidden and never shown. What is in use
// is its listener: every menu import, from the import page or the automatic one at
// start-up, ends with its result in the main screen's `menuUpdateDialog`.
Rectangle {
    id: screen

    width: 800
    height: 480
    visible: false
    color: uiSkin.generalPanelBackgroundColor


    function showResult(prefix) {
        menuUpdateDialog.theText = prefix + TextUtil.escapeHtml(zqp.zqImportFilename)
        menuUpdateDialog.showCloseButton = true
        menuUpdateDialog.visible = true
    }

    Connections {
        target: zqp
        function onBriSoltDataImported() {
            screen.showResult(qsTr("Brisolt file imported: ") + tro.emptyStr)
        }
        function onInvalidFileVersion() {
            screen.showResult(qsTr("File version is not supported: ") + tro.emptyStr)
        }
        function onBriSoltDataImportFailed() {
            screen.showResult(qsTr("Brisolt file import failed: ") + tro.emptyStr)
        }
    }

    // The page itself is made only if it is ever shown.
    LazyLoader {
        anchors.fill: parent

        sourceComponent: Item {
            MouseArea2 {
                anchors.fill: parent
            }

            Rectangle {
                id: dock
                width: 90
                height: parent.height
                color: uiSkin.dockAreaBackgroundColor

                NumericKeyboardButton {
                    width: 90
                    height: 90
                    color: uiSkin.dockAreaBackgroundColor
                    textColor: "white"
                    keycode: ""
                    label: "<"
                    labelSize: 36
                    onClicked: screen.visible = false
                }
            }

            Text {
                id: title
                anchors { top: parent.top; topMargin: 20; horizontalCenter: files.horizontalCenter }
                font.pixelSize: uiSkin.servicePageTitleFontSize
                font.bold: true
                color: uiSkin.servicePageTitleFontColor
                text: qsTr("Bri Solt Import") + tro.emptyStr
            }

            ListView {
                id: files
                anchors { top: title.bottom; topMargin: 20; bottom: parent.bottom; bottomMargin: 20
                          left: dock.right; leftMargin: 40; right: parent.right; rightMargin: 40 }
                clip: true
                model: screen.visible ? zqp.dirContent : []

                delegate: Rectangle {
                    width: files.width
                    height: 40
                    color: index % 2 ? "white" : "#a5fcff"

                    Text {
                        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        text: modelData
                    }

                    MouseArea2 {
                        anchors.fill: parent
                        onClicked: {
                            vki.aKeyWasPressed()
                            zqp.set_zqImportFilename(modelData)
                            zqp.importBrisoltFile(modelData)
                        }
                    }
                }
            }
        }
    }
}
