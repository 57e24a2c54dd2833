import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml"
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    // What the home screen reaches on the main screen by id.
    Item {
        id: jexDisplay
        property bool screenshotsEnabled: false
        // Every dialog that opens ends the typing on the main screen.
        function endTyping() {}
    }

    Item {
        id: productsListPanel
        property int initializeCalls: 0
        function initializeProductEditView() { initializeCalls++ }
    }

    MessageDialog { id: messageDialog }
    MessageDialog { id: menuUpdateDialog }

    HomeScreen {
        id: homeScreen
        property var initCountsAtSignal: []
        onShowCookBook: initCountsAtSignal = [daypartManager.editInitializeCalls,
                                              menuManager.editModelsCalls,
                                              productsListPanel.initializeCalls]
    }

    SignalSpy { id: keySpy; target: vki; signalName: "aKeyWasPressed" }
    SignalSpy { id: cookbookSpy; target: homeScreen; signalName: "showCookBook" }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        // The home screen's own complaints. The pages the pagers host need the real hub's
        // objects, which these fakes do not give; they are loaded with the real hub by the
        // pager and page tests.
        function ownWarnings() {
            return warningLog.take().split("\n").filter(function(line) {
                return line.indexOf("HomeScreen.qml") >= 0
            }).join("\n")
        }

        function pager(name) {
            return findChild(homeScreen, name)
        }

        function init() {
            compare(ownWarnings(), "")
            cabinetManager.activelyHolding = false
            cabinetManager.orientationPortrait = false
            jexDisplay.screenshotsEnabled = false
            messageDialog.visible = false
            menuUpdateDialog.visible = false
            homeScreen.visible = true
            pager("updatesListView").visible = false
            pager("serviceListView").visible = false
            keySpy.clear()
            cookbookSpy.clear()
        }

        function cleanup() {
            compare(ownWarnings(), "")
        }

        function test_pressAndGoCloses() {
            mouseClick(findChild(homeScreen, "pressAndGoField"))
            verify(!homeScreen.visible)
            compare(keySpy.count, 1)
        }

        function test_cookbook() {
            var dayParts = daypartManager.editInitializeCalls
            var models = menuManager.editModelsCalls
            var view = productsListPanel.initializeCalls
            mouseClick(findChild(homeScreen, "cookbookField"))
            compare(cookbookSpy.count, 1)
            // All three are ready before the main screen shows the cookbook.
            compare(homeScreen.initCountsAtSignal, [dayParts + 1, models + 1, view + 1])
            compare(keySpy.count, 1)
        }

        function test_usbWhileHolding() {
            cabinetManager.activelyHolding = true
            mouseClick(findChild(homeScreen, "usbField"))
            verify(messageDialog.visible)
            verify(messageDialog.showCloseButton)
            compare(messageDialog.theText, "Brisolt Import Unavailable<br>while timers are active!")
            verify(!pager("updatesListView").visible)
            compare(keySpy.count, 0)
        }

        function test_usbOpensUpdatesUntilHolding() {
            mouseClick(findChild(homeScreen, "usbField"))
            verify(pager("updatesListView").visible)
            verify(!messageDialog.visible)
            compare(keySpy.count, 1)
            cabinetManager.activelyHolding = true
            verify(!pager("updatesListView").visible)
        }

        function test_settingsOpensPagerAndHidingClosesIt() {
            mouseClick(findChild(homeScreen, "settingsField"))
            verify(pager("serviceListView").visible)
            compare(keySpy.count, 1)
            homeScreen.visible = false
            homeScreen.visible = true
            verify(!pager("serviceListView").visible)
        }

        function test_logoScreenshot_data() {
            return [
                { tag: "enabled", enabled: true, shots: 1 },
                { tag: "disabled", enabled: false, shots: 0 },
            ]
        }

        function test_logoScreenshot(data) {
            jexDisplay.screenshotsEnabled = data.enabled
            var before = cabinetManager.screenShotCalls
            mouseDoubleClickSequence(findChild(homeScreen, "logo"))
            compare(cabinetManager.screenShotCalls - before, data.shots)
        }

        // Strip of 90 pixels, panel 2 pixels in, four equal fields.
        function test_layout_data() {
            return [
                { tag: "landscape", portrait: false, width: 800, height: 480,
                  logo: [0, 420], field: [92, 2, 353, 238] },
                { tag: "portrait", portrait: true, width: 480, height: 800,
                  logo: [390, 725], field: [2, 2, 238, 353] },
            ]
        }

        function test_layout(data) {
            cabinetManager.orientationPortrait = data.portrait
            compare(homeScreen.width, data.width)
            compare(homeScreen.height, data.height)
            var logo = findChild(homeScreen, "logo")
            var logoAt = logo.mapToItem(homeScreen, 0, 0)
            compare([logoAt.x, logoAt.y], data.logo)
            compare([logo.width, logo.height], [90, 60])
            var names = ["pressAndGoField", "cookbookField", "usbField", "settingsField"]
            for (var i = 0; i < names.length; ++i) {
                var field = findChild(homeScreen, names[i])
                var at = field.mapToItem(homeScreen, 0, 0)
                var x = data.field[0] + (i % 2) * data.field[2]
                var y = data.field[1] + Math.floor(i / 2) * data.field[3]
                compare([at.x, at.y, field.width, field.height], [x, y, data.field[2], data.field[3]],
                        names[i])
            }
        }

        function test_importResultsWhileHidden() {
            homeScreen.visible = false
            zqp.zqImportFilename = "menu.jex"
            zqp.briSoltDataImported()
            verify(menuUpdateDialog.visible)
            compare(menuUpdateDialog.theText, "Brisolt file imported: menu.jex")
            verify(!findChild(homeScreen, "systemUpdateScreen").visible)
        }
    }
}
