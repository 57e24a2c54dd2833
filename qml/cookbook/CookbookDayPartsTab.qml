import QtQuick 2.15
import "../widgets"

// The cookbook's day-parts tab: the two day-part layouts in an endless carousel, with
// their page dots and the lock.
// It lies in the cookbook (ProductsListPanel) and reads its state through its id.
Item {
    id: dayPartsArea
    property alias carousel: carousel
    property alias pages: dayPartPages
    visible: false

    Flickable {
        id: carousel
        objectName: "dayPartCarousel"
        anchors.fill: parent
        clip: true
        contentWidth: pagesRow.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        readonly property int page: Math.round(contentX / Math.max(1, width))
        // Where the finger started: a movement ends at most one page away from it.
        property int startPage: 1
        readonly property bool settling: snap.running

        function showPage(p) {
            snap.stop()
            contentX = p * width
        }

        // One page at a time. The end pages show the same day parts as the middle
        // ones, so a movement that ends on an end page carries on, unseen, from the
        // middle page that looks the same: the two day parts alternate endlessly.
        function settle() {
            var last = dayPartPages.count - 1
            var p = Math.round(contentX / Math.max(1, width))
            p = Math.max(startPage - 1, Math.min(startPage + 1, p))
            p = Math.max(0, Math.min(last, p))
            if (p === last) {
                contentX -= (last - 1) * width
                p = 1
            } else if (p === 0) {
                contentX += (last - 1) * width
                p = last - 1
            }
            snap.to = p * width
            if (snap.to !== contentX)
                snap.restart()
        }

        onMovementStarted: startPage = page
        onMovementEnded: settle()
        onWidthChanged: showPage(1)

        NumberAnimation {
            id: snap
            target: carousel
            property: "contentX"
            duration: 150
        }

        Row {
            id: pagesRow

            Repeater {
                id: dayPartPages
                model: cookbook.carouselDayParts

                DayPartEditPanel {
                    objectName: "dayPartPage" + index
                    width: carousel.width
                    height: carousel.height
                    dayPartIndex: modelData
                    host: cookbook
                    itemLocked: cookbook.dayPartsLocked
                    onAskForPinPad: cookbook.dayPartPageAsksForPin()
                }
            }
        }
    }

    Row {
        objectName: "dayPartDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        spacing: 12

        Repeater {
            model: 2
            Rectangle {
                width: 12
                height: 12
                radius: 6
                readonly property bool current: (carousel.page + 1) % 2 === index
                color: current ? uiSkin.pageDotsFill : "#303030"
                border.width: current ? 1 : 0
                border.color: uiSkin.pageDotsBorder
            }
        }
    }

    Item {
        objectName: "dayPartLockButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: 64
        height: 62

        Image {
            anchors.centerIn: parent
            width: 54
            height: 62
            fillMode: Image.PreserveAspectFit
            source: cookbook.dayPartsLocked ? "../images/lockSmallClosed.png"
                                            : "../images/lockSmallOpen.png"
        }
        MouseArea2 {
            anchors.fill: parent
            onClicked: {
                vki.aKeyWasPressed()
                cookbook.dayPartLockTapped()
            }
        }
    }
}
