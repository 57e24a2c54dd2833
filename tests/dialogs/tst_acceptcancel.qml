import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    AcceptCancelItem {
        id: bar
        x: 20
        y: 20
    }

    AcceptCancelDialog {
        id: acceptCancelDialog
        theTitle: "Delete"
        theText: "Delete this product?"
    }

    RestoreHoldingDialog {
        id: restoreDialog
        theTitle: "Power Interrupted"
        theAcceptText: "Keep active timers"
        theCancelText: "Clear active timers"
    }

    SignalSpy { id: keySpy; target: vki; signalName: "aKeyWasPressed" }
    SignalSpy { id: barAccepted; target: bar; signalName: "userAccepted" }
    SignalSpy { id: barCancelled; target: bar; signalName: "userCancelled" }
    SignalSpy { id: dialogAccepted; signalName: "accepted" }
    SignalSpy { id: dialogCancelled; signalName: "cancelled" }

    TestCase {
        name: "AcceptCancel"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
            bar.enabled = true
            bar.acceptEnabled = true
            keySpy.clear()
            barAccepted.clear()
            barCancelled.clear()
        }

        function cleanup() {
            acceptCancelDialog.visible = false
            restoreDialog.visible = false
            compare(warningLog.take(), "")
        }

        function test_barButtons_data() {
            return [
                { tag: "accept", button: "acceptButton", accepted: 1, cancelled: 0 },
                { tag: "cancel", button: "cancelButton", accepted: 0, cancelled: 1 },
            ]
        }

        function test_barButtons(data) {
            mouseClick(findChild(bar, data.button))
            compare(barAccepted.count, data.accepted)
            compare(barCancelled.count, data.cancelled)
            compare(keySpy.count, 1)
        }

        function test_acceptDisabled() {
            bar.acceptEnabled = false
            var accept = findChild(bar, "acceptButton")
            var cancel = findChild(bar, "cancelButton")
            verify(!accept.enabled)
            compare(accept.opacity, 0.4)
            compare(cancel.opacity, 1.0)
            compare(bar.opacity, 1.0)
            mouseClick(accept)
            compare(barAccepted.count, 0)
            compare(keySpy.count, 0)
            // Cancel still works.
            mouseClick(cancel)
            compare(barCancelled.count, 1)
            compare(keySpy.count, 1)
        }

        function test_disabledBar() {
            bar.enabled = false
            compare(bar.opacity, 0.4)
            mouseClick(findChild(bar, "acceptButton"))
            mouseClick(findChild(bar, "cancelButton"))
            compare(barAccepted.count + barCancelled.count, 0)
            compare(keySpy.count, 0)
        }

        function test_layout() {
            compare(bar.width, 300)
            compare(bar.height, 60)
            var cancel = findChild(bar, "cancelButton")
            var accept = findChild(bar, "acceptButton")
            compare(cancel.x, 0)
            compare(cancel.width, 100)
            compare(accept.x + accept.width, 300)
            compare(accept.width, 100)
        }

        function test_dialogs_data() {
            return [
                { tag: "acceptCancelDialog accept", dialog: acceptCancelDialog,
                  button: "acceptButton", accepted: 1, cancelled: 0 },
                { tag: "acceptCancelDialog cancel", dialog: acceptCancelDialog,
                  button: "cancelButton", accepted: 0, cancelled: 1 },
                { tag: "restoreHoldingDialog keep", dialog: restoreDialog,
                  button: "acceptButton", accepted: 1, cancelled: 0 },
                { tag: "restoreHoldingDialog clear", dialog: restoreDialog,
                  button: "cancelButton", accepted: 0, cancelled: 1 },
            ]
        }

        function test_dialogs(data) {
            dialogAccepted.target = data.dialog
            dialogCancelled.target = data.dialog
            dialogAccepted.clear()
            dialogCancelled.clear()
            data.dialog.visible = true
            mouseClick(findChild(data.dialog, data.button))
            verify(!data.dialog.visible)
            compare(dialogAccepted.count, data.accepted)
            compare(dialogCancelled.count, data.cancelled)
            compare(keySpy.count, 1)
        }

        function test_restoreButtonsPlaces() {
            restoreDialog.visible = true
            var box = restoreDialog.box
            var keep = findChild(restoreDialog, "acceptButton")
            var clear = findChild(restoreDialog, "cancelButton")
            compare(keep.width, box.width - 75)
            compare(keep.y + keep.height, box.height / 2)
            compare(clear.y, keep.y + keep.height + 40)
            compare(keep.label, "Keep active timers")
            compare(clear.label, "Clear active timers")
        }
    }
}
