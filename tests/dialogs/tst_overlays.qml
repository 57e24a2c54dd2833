import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

// The overlays the main screen holds that run on these fakes: what the main screen calls
// on them is there and harmless, and each one can be closed again. The settings pager
// and the cookbook host pages that need the real hub: their tests run it.
Item {
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    UiSkinItem { id: uiSkinPanel }
    UpdatesListView { id: updatesListView }
    SerialModelNumbersDialog { id: serialModelNumbersDialog }

    TestCase {
        name: "Overlays"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
            cabinetManager.activelyHolding = false
        }

        function cleanup() {
            compare(warningLog.take(), "")
        }

        // The skin editor and the number dialog take a tap beside their panel and close
        // with their cancel button.
        function test_closedByCancel_data() {
            return [
                { tag: "uiSkinPanel", overlay: uiSkinPanel },
                { tag: "serialModelNumbersDialog", overlay: serialModelNumbersDialog },
            ]
        }

        function test_closedByCancel(data) {
            verify(!data.overlay.visible)
            compare([data.overlay.width, data.overlay.height], [800, 480])
            data.overlay.visible = true
            mouseClick(data.overlay, 10, 10)
            verify(data.overlay.visible)
            mouseClick(findChild(findChild(data.overlay, "panel"), "cancelButton"))
            verify(!data.overlay.visible)
        }

        function test_calls() {
            uiSkinPanel.initProperties()
            compare(uiSkin.dockAreaBackgroundColor, "#003673")
            verify(!uiSkinPanel.visible)
            updatesListView.visible = true
            updatesListView.closePager()
            verify(!updatesListView.visible)
        }

        function test_updatesCloseWhenHoldingStarts() {
            updatesListView.visible = true
            cabinetManager.activelyHolding = true
            verify(!updatesListView.visible)
            cabinetManager.activelyHolding = false
            verify(!updatesListView.visible)
        }

        function test_serialModelNumbersDialog() {
            var spy = createTemporaryObject(signalSpy, null,
                                            { target: serialModelNumbersDialog,
                                              signalName: "accepted" })
            serialModelNumbersDialog.serialNumber = "S1"
            serialModelNumbersDialog.modelNumber = "M1"
            serialModelNumbersDialog.storeNumber = "1234"
            serialModelNumbersDialog.allowSerialModelEditing = true
            serialModelNumbersDialog.visible = true
            serialModelNumbersDialog.visible = false
            verify(!serialModelNumbersDialog.allowSerialModelEditing)
            compare(spy.count, 0)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
