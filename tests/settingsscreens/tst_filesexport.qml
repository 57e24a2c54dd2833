import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/filesExport"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: panelComponent
        FilesImportExportItem { anchors.fill: parent; busyMs: 300; actionDelayMs: 0 }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "FilesImportExportItem"
        when: windowShown

        property var panel
        readonly property var copyButtons: [
            "exportMenuFilesButton", "importMenuFilesButton", "exportScreenShotsButton",
            "exportWifiLogsButton", "exportKernelLogButton", "exportErrorLogButton",
            "exportIotLogButton"
        ]

        function init() {
            cabinetManager.reset()
            panel = createTemporaryObject(panelComponent, root)
            panel.open()
            callLog.take()
        }

        function item(name) {
            var found = findChild(panel, name)
            verify(found !== null, name)
            return found
        }

        function tap(name) {
            mouseClick(item(name))
        }

        function test_buttonsOnlyWithStick() {
            for (var i = 0; i < copyButtons.length; ++i) {
                verify(!item(copyButtons[i]).enabled, copyButtons[i])
                tap(copyButtons[i])
            }
            wait(20)
            compare(callLog.take(), [])
            verify(item("checkFlashDriveButton").enabled)
            verify(item("closeButton").enabled)

            cabinetManager.stickFound = true
            tap("checkFlashDriveButton")
            compare(callLog.take(), ["isFlashDriveMounted()", "set_flashDriveMounted(true)"])
            for (var j = 0; j < copyButtons.length; ++j)
                verify(item(copyButtons[j]).enabled, copyButtons[j])

            cabinetManager.stickFound = false
            tap("checkFlashDriveButton")
            compare(callLog.take(), ["isFlashDriveMounted()", "set_flashDriveMounted(false)"])
            verify(!item("exportIotLogButton").enabled)
        }

        function test_buttonCalls_data() {
            return [
                { tag: "menu export", button: "exportMenuFilesButton", call: "exportMenuFiles()",
                  busy: false, message: "Menu files exported!" },
                { tag: "menu import", button: "importMenuFilesButton", call: "importMenuFiles()",
                  busy: false, message: "Menu files imported!" },
                { tag: "screenshots", button: "exportScreenShotsButton", call: "exportScreenShots()",
                  busy: true, message: "" },
                { tag: "wifi logs", button: "exportWifiLogsButton", call: "exportWifiLogs()",
                  busy: true, message: "" },
                { tag: "kernel log", button: "exportKernelLogButton", call: "exportKernelLog()",
                  busy: true, message: "" },
                { tag: "error log", button: "exportErrorLogButton", call: "exportErrorLog()",
                  busy: true, message: "" },
                { tag: "iot log", button: "exportIotLogButton", call: "exportIotLog()",
                  busy: true, message: "" }
            ]
        }

        function test_buttonCalls(data) {
            cabinetManager.flashDriveMounted = true
            callLog.take()
            var busy = item("filesBusy")
            var message = item("filesMessage")
            tap(data.button)
            if (data.busy) {
                // The indicator shows before the export holds up the screen.
                verify(busy.visible)
                compare(callLog.take(), [])
                var calls = []
                tryVerify(function() { calls = calls.concat(callLog.take()); return calls.length > 0 })
                compare(calls, [data.call])
                tryCompare(busy, "visible", false, 2000)
            } else {
                compare(callLog.take(), [data.call])
                verify(!busy.visible)
            }
            compare(message.visible, data.message !== "")
            if (data.message !== "")
                compare(message.theText, data.message)
        }

        function test_screenshotExportOutcome_data() {
            return [
                { tag: "exported", signal: "screenshotsExported",
                  text: "Screen-shots exported to flash drive!" },
                { tag: "none", signal: "noScreenShotsToExport", text: "No screen-shots to export!" }
            ]
        }

        function test_screenshotExportOutcome(data) {
            cabinetManager.flashDriveMounted = true
            var busy = item("filesBusy")
            var notice = item("screenshotNotice")
            panel.busyMs = 60000
            tap("exportScreenShotsButton")
            verify(busy.visible)
            cabinetManager[data.signal]()
            verify(!busy.visible)
            verify(notice.visible)
            compare(notice.theText, data.text)
        }

        function test_hiddenPanelShowsNoOutcome() {
            panel.close()
            cabinetManager.screenshotsExported()
            verify(!item("screenshotNotice").visible)
        }

        function test_closing_data() {
            return [
                { tag: "close button", byButton: true },
                { tag: "no user interaction", byButton: false }
            ]
        }

        function test_closing(data) {
            var closed = createTemporaryObject(spyComponent, root,
                                               { target: panel, signalName: "closed" })
            if (data.byButton)
                tap("closeButton")
            else
                cabinetManager.noUserInteraction()
            verify(!panel.visible)
            compare(closed.count, 1)
            // A closed panel stays closed.
            cabinetManager.noUserInteraction()
            compare(closed.count, 1)
        }
    }
}
