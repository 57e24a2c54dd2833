import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: pageComponent
        CabinetNamePanel {}
    }

    TestCase {
        name: "CabinetNamePanel"
        when: windowShown

        property var page

        function init() {
            configManager.reset()
            jexnm.clearCabinets()
            page = createTemporaryObject(pageComponent, root, { itemLocked: false })
            callLog.take()
        }

        function item(name) {
            var found = findChild(page, name)
            verify(found !== null, name)
            return found
        }

        function tap(name) {
            mouseClick(item(name))
        }

        function rows() {
            var list = item("allCabinetNames")
            list.forceLayout()
            var result = []
            for (var i = 0; i < list.count; ++i)
                result.push(list.itemAtIndex(i))
            return result
        }

        function test_frame() {
            compare(page.objectName, "cabinetNamePanel2")
            compare(page.itemName, "CabinetNamesPanel")
            compare(page.lockLevel, 1)
        }

        // Other cabinets' names are shown exactly as they came, red while quiet.
        function test_namesListPlainAndRedOnWarn() {
            jexnm.addCabinet("<b>x</b>", false)
            jexnm.addCabinet("Quiet & gone", true)
            tryCompare(item("allCabinetNames"), "count", 2)
            var shown = rows()
            compare(shown[0].text, "<b>x</b>")
            compare(shown[0].textFormat, Text.PlainText)
            verify(Qt.colorEqual(shown[0].color, uiSkin.generalFontColor))
            compare(shown[1].text, "Quiet & gone")
            verify(Qt.colorEqual(shown[1].color, "red"))
            // The model is rebuilt whole on every change.
            jexnm.clearCabinets()
            jexnm.addCabinet("<b>x</b>", true)
            tryCompare(item("allCabinetNames"), "count", 1)
            verify(Qt.colorEqual(rows()[0].color, "red"))
        }

        function test_acceptStoresAndSaves() {
            compare(item("cabinetName").text, "Reserve Cabinet #1")
            tap("indexUp")
            tap("indexUp")
            compare(item("cabinetNumber").text, "3")
            tap("pointOfUseButton")
            verify(page.itemModified)
            verify(item("pointOfUseButton").is_selected)
            verify(!item("reserveButton").is_selected)
            mouseClick(findChild(item("acceptCancel"), "acceptButton"))
            compare(callLog.take(), ["setCabinetIndex(2)", "setCabinetNameIndex(1)",
                                     "saveConfigFile()"])
            verify(!page.itemModified)
            compare(item("cabinetName").text, "Point-of-Use Cabinet #3")
        }

        function test_cancelReloads() {
            tap("indexUp")
            tap("pointOfUseButton")
            mouseClick(findChild(item("acceptCancel"), "cancelButton"))
            compare(callLog.take(), [])
            compare(item("cabinetNumber").text, "1")
            verify(item("reserveButton").is_selected)
            verify(!item("pointOfUseButton").is_selected)
            verify(!page.itemModified)
        }

        function test_numberStaysInRange() {
            verify(!item("indexDown").enabled)
            page.changeIndex(-1)
            compare(page.cabinetIndex, 0)
            verify(!page.itemModified)
            page.changeIndex(500)
            compare(page.cabinetIndex, page.maxCabinetIndex)
            verify(!item("indexUp").enabled)
        }

        // The own name comes from the store, as plain text, and follows its changes.
        function test_ownNameFollowsStore() {
            configManager.setCabinetNameText("<i>Mine</i>")
            configManager.setCabinetIndex(4)
            compare(item("cabinetName").text, "<i>Mine</i>")
            compare(item("cabinetName").textFormat, Text.PlainText)
            compare(item("cabinetNumber").text, "5")
        }

        function test_lockedPageTakesNoTouch() {
            page.itemLocked = true
            tap("indexUp")
            compare(page.cabinetIndex, 0)
            verify(!page.itemModified)
        }
    }
}
