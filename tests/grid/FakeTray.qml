import QtQuick 2.15

// A tray as the views see it: the TrayBarSc properties they bind and the signals and
// slots they call, each call recorded in order in `calls`.
QtObject {
    id: tray
    objectName: "tbsc0"

    property int trayState: 0
    property string productName: "Patty"
    property int holdTime: 600
    property int remainingTime: 600
    property int holdTemperature: 200
    property int actualTemperature: 100
    property int lidType: 0
    property int bottomType: 0
    property bool useBin: false
    property int groupID: 0
    property int groupIndex: 0
    property var groupPList: undefined
    property string panIdStr: ""
    property int warningReason: 0
    property int productId: 5
    property int panSize: 1

    property var calls: []

    signal userClicked()
    signal cancelHolding()
    signal mirrorClicked()
    signal mirrorCancelHolding()
    signal mirrorSelectSubProduct(int index)
    signal closeCancelPanel()
    signal flashBackground()
    signal cancelFlashBackground()

    function record(what) {
        calls.push(what);
    }

    function loadSubProduct(n) {
        record("loadSubProduct(" + n + ")");
    }

    function holdingActivityUpdate(activity) {
        record("holdingActivityUpdate(" + activity + ")");
    }

    onUserClicked: record("userClicked")
    onCancelHolding: record("cancelHolding")
    onMirrorClicked: record("mirrorClicked")
    onMirrorCancelHolding: record("mirrorCancelHolding")
    onMirrorSelectSubProduct: record("mirrorSelectSubProduct(" + index + ")")
}
