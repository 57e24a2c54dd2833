import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"
import "qrc:/qml/cookbook"

// The overlays whose pages come later: what the main screen calls on them is there
// and harmless, and each one can be closed again.
Item {
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    UiSkinItem { id: uiSkinPanel }
    ServiceListView { id: serviceListView }
    UpdatesListView { id: updatesListView }
    SerialModelNumbersDialog { id: serialModelNumbersDialog }
    ProductsListPanel { id: productsListPanel }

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

        function test_closedByATap_data() {
            return [
                { tag: "uiSkinPanel", overlay: uiSkinPanel },
                { tag: "serviceListView", overlay: serviceListView },
                { tag: "updatesListView", overlay: updatesListView },
                { tag: "serialModelNumbersDialog", overlay: serialModelNumbersDialog },
                { tag: "productsListPanel", overlay: productsListPanel },
            ]
        }

        function test_closedByATap(data) {
            verify(!data.overlay.visible)
            compare([data.overlay.width, data.overlay.height], [800, 480])
            data.overlay.visible = true
            mouseClick(data.overlay)
            verify(!data.overlay.visible)
        }

        function test_calls() {
            uiSkinPanel.initProperties()
            compare(uiSkin.dockAreaBackgroundColor, "#003673")
            verify(!uiSkinPanel.visible)
            productsListPanel.initializeProductEditView()
            verify(!productsListPanel.visible)
            serviceListView.visible = true
            serviceListView.closePager()
            verify(!serviceListView.visible)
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
