import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

// The System Information page: which rows a cabinet shows, what they show, the firmware
// request of a controller that is not the primary, and which taps open the number dialog
// at which unlock level.
Item {
    id: root
    width: 800
    height: 800

    UiSkin { id: uiSkin }

    // What the page uses of the main screen.
    Item {
        id: jexDisplay
        property string applicationVersion: "KIVO-2625"
    }
    Item {
        id: serialModelNumbersDialog
        visible: false
        property bool allowSerialModelEditing: false
    }

    FwVersionsItem { id: page }

    SignalSpy {
        id: pinPadSpy
        target: page
        signalName: "askForPinPad"
    }

    TestCase {
        name: "FwVersions"
        when: windowShown

        readonly property var ioRows: ["masterIoRow", "slaveIoRow1", "slaveIoRow2", "slaveIoRow3",
                                       "slaveIoRow4"]

        function row(name) {
            var found = findChild(page, name)
            verify(found !== null, name)
            return found
        }

        function shownValue(rowName) {
            return findChild(row(rowName), "value").text
        }

        function init() {
            cabinetManager.reset()
            configManager.reset()
            callLog.take()
            page.itemActive = false
            page.itemLocked = true
            page.unlockedLevel = 0
            serialModelNumbersDialog.visible = false
            serialModelNumbersDialog.allowSerialModelEditing = false
            pinPadSpy.clear()
        }

        function test_rowsShown_data() {
            // IO boards: slave rows shown; readers: [#1, #2].
            return [
                { tag: "1 zone", zones: 1, nfc: false, slaves: 0, readers: [false, false] },
                { tag: "2 zones", zones: 2, nfc: false, slaves: 0, readers: [false, false] },
                { tag: "3 zones", zones: 3, nfc: false, slaves: 1, readers: [false, false] },
                { tag: "4 zones", zones: 4, nfc: false, slaves: 1, readers: [false, false] },
                { tag: "5 zones", zones: 5, nfc: false, slaves: 2, readers: [false, false] },
                { tag: "6 zones", zones: 6, nfc: false, slaves: 2, readers: [false, false] },
                { tag: "8 zones", zones: 8, nfc: false, slaves: 3, readers: [false, false] },
                { tag: "9 zones", zones: 9, nfc: false, slaves: 4, readers: [false, false] },
                { tag: "5 zones NFC", zones: 5, nfc: true, slaves: 2, readers: [true, false] },
                { tag: "6 zones NFC", zones: 6, nfc: true, slaves: 2, readers: [true, true] },
                { tag: "10 zones NFC", zones: 10, nfc: true, slaves: 4, readers: [true, true] },
            ]
        }

        function test_rowsShown(data) {
            cabinetManager.numberOfZones = data.zones
            cabinetManager.nfcEnabled = data.nfc
            verify(row("masterIoRow").visible)
            for (var n = 1; n <= 4; ++n)
                compare(row("slaveIoRow" + n).visible, n <= data.slaves, "slave #" + n)
            compare(row("readerRow1").visible, data.readers[0])
            compare(row("readerRow2").visible, data.readers[1])
            // Hidden rows leave no gap.
            compare(row("masterIoRow").height, 24)
            if (data.slaves < 4)
                compare(row("slaveIoRow4").height, 0)
        }

        function test_valuesShown() {
            cabinetManager.numberOfZones = 10
            cabinetManager.nfcEnabled = true
            compare(shownValue("uiRow"), "KIVO-2625")
            compare(shownValue("iotRow"), "3.1.0")
            compare(shownValue("sdkRow"), "4.2.0")
            for (var k = 0; k < 5; ++k)
                compare(shownValue(ioRows[k]), "1.0." + k)
            compare(shownValue("readerRow1"), "2.0.1")
            compare(shownValue("readerRow2"), "2.0.2")
            compare(shownValue("serialRow"), "SN-100")
            compare(shownValue("modelRow"), "MD-200")
            compare(shownValue("storeRow"), "N.A.")
            compare(findChild(page, "menuHash").text, "0123456789abcdef0123456789abcdef")
            compare(findChild(page, "menuHash").font.pixelSize, 12)
            // Versions the primary sends later show at once.
            configManager.ioBoardFirmwareVersion3 = "9.8.7"
            compare(shownValue("slaveIoRow3"), "9.8.7")
        }

        function test_firmwareRequestedWhenShownOnASecondary_data() {
            return [
                { tag: "primary", master: true, calls: [] },
                { tag: "secondary", master: false, calls: ["sendFwInfoRequest()"] },
            ]
        }

        function test_firmwareRequestedWhenShownOnASecondary(data) {
            cabinetManager.iAmMaster = data.master
            page.itemActive = true
            compare(callLog.take(), data.calls)
            page.itemActive = false
            compare(callLog.take(), [])
            page.itemActive = true
            compare(callLog.take(), data.calls)
        }

        function test_tapsOpenTheDialog_data() {
            // opens: -1 nothing, 0 store only, 1 serial and model editable.
            return [
                { tag: "locked serial", level: 0, row: "serialRow", area: "valueArea", opens: -1 },
                { tag: "locked store", level: 0, row: "storeRow", area: "valueArea", opens: -1 },
                { tag: "level 1 store", level: 1, row: "storeRow", area: "valueArea", opens: -1 },
                { tag: "level 2 serial", level: 2, row: "serialRow", area: "valueArea", opens: -1 },
                { tag: "level 2 serial label", level: 2, row: "serialRow", area: "labelArea", opens: -1 },
                { tag: "level 2 model", level: 2, row: "modelRow", area: "valueArea", opens: -1 },
                { tag: "level 2 store", level: 2, row: "storeRow", area: "valueArea", opens: 0 },
                { tag: "level 3 serial", level: 3, row: "serialRow", area: "valueArea", opens: 1 },
                { tag: "level 3 serial label", level: 3, row: "serialRow", area: "labelArea", opens: 1 },
                { tag: "level 3 model", level: 3, row: "modelRow", area: "valueArea", opens: 1 },
                { tag: "level 3 model label", level: 3, row: "modelRow", area: "labelArea", opens: -1 },
                { tag: "level 3 store", level: 3, row: "storeRow", area: "valueArea", opens: 0 },
                { tag: "level 4 model label", level: 4, row: "modelRow", area: "labelArea", opens: 1 },
            ]
        }

        function test_tapsOpenTheDialog(data) {
            page.itemLocked = data.level === 0
            page.unlockedLevel = data.level
            mouseClick(findChild(row(data.row), data.area))
            compare(serialModelNumbersDialog.visible, data.opens >= 0)
            compare(serialModelNumbersDialog.allowSerialModelEditing, data.opens === 1)
            compare(pinPadSpy.count, data.level === 0 ? 1 : 0)
        }

        function test_editableValuesAreGrey_data() {
            return [
                { tag: "locked", level: 0, serial: false, store: false },
                { tag: "level 2", level: 2, serial: false, store: true },
                { tag: "level 3", level: 3, serial: true, store: true },
            ]
        }

        function test_editableValuesAreGrey(data) {
            page.itemLocked = data.level === 0
            page.unlockedLevel = data.level
            var grey = "#d0d0d0"
            var shows = function(rowName) {
                return Qt.colorEqual(findChild(row(rowName), "valueBox").color, grey)
            }
            compare(shows("serialRow"), data.serial)
            compare(shows("modelRow"), data.serial)
            compare(shows("storeRow"), data.store)
        }

        function test_layoutFollowsTheOrientation_data() {
            return [
                { tag: "landscape", portrait: false, size: [710, 480] },
                { tag: "portrait", portrait: true, size: [480, 710] },
            ]
        }

        function test_layoutFollowsTheOrientation(data) {
            cabinetManager.orientationPortrait = data.portrait
            cabinetManager.numberOfZones = 10
            cabinetManager.nfcEnabled = true
            compare([page.width, page.height], data.size)
            var firmware = findChild(page, "firmwareBlock")
            var cabinet = findChild(page, "cabinetBlock")
            var f = firmware.mapToItem(page, 0, 0)
            var c = cabinet.mapToItem(page, 0, 0)
            if (data.portrait)
                verify(c.y >= f.y + firmware.height)
            else
                verify(c.x >= f.x + firmware.width)
            for (var block of [firmware, cabinet]) {
                var p = block.mapToItem(page, 0, 0)
                verify(p.x >= 0 && p.x + block.width <= page.width)
                verify(p.y + block.height <= page.height, "block fits: " + (p.y + block.height))
            }
        }
    }
}
