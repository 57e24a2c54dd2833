import QtQuick 2.15

// The modal number, code and time entry: dims the screen, takes every touch and centres
// the entry. A screen opens it with open() and hears of the outcome through the handlers
// it hands over; accepted() and cancelled() are also signalled to anyone connected.
Item {
    id: panel

    property alias input_text: inputEdit.input_text
    property alias edited_item: inputEdit.edited_item
    property alias inputTime_validation: inputEdit.inputTime_validation
    property alias edit_started: inputEdit.edit_started
    property alias ampm24hr: inputEdit.ampm24hr
    property alias signEnabled: inputEdit.sign_enabled
    property alias passwordInput: inputEdit.passwordInput
    property alias inputEdit: inputEdit

    // The owner and handlers of the entry open through open(), or null.
    property var session: null

    signal acceptVal()
    signal accepted()
    signal cancelled()

    // Shows text for owner to edit. options: accepted and cancelled (handlers, called only
    // while the entry is still the owner's; without a cancelled handler a cancel closes),
    // signEnabled, passwordInput, timeEntry (all false unless given) and ampm24hr.
    function open(owner, text, options) {
        var o = options || {}
        session = { owner: owner, accepted: o.accepted, cancelled: o.cancelled }
        edited_item = owner
        inputTime_validation = o.timeEntry === true
        edit_started = false
        signEnabled = o.signEnabled === true
        passwordInput = o.passwordInput === true
        if (o.ampm24hr !== undefined)
            ampm24hr = o.ampm24hr
        input_text = text
        visible = true
    }

    function close() {
        session = null
        inputTime_validation = false
        visible = false
    }

    function isFor(owner) {
        return edited_item === owner
    }

    // The open session, while the entry is still its owner's.
    function ownedSession() {
        return session !== null && isFor(session.owner) ? session : null
    }

    onAccepted: {
        var s = ownedSession()
        if (s && s.accepted)
            s.accepted()
    }
    onCancelled: {
        var s = ownedSession()
        if (!s)
            return
        if (s.cancelled)
            s.cancelled()
        else
            close()
    }

    width: 800
    height: 480
    visible: false

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.3
    }

    MouseArea2 {
        anchors.fill: parent
    }

    NumericInputEdit {
        id: inputEdit
        objectName: "numericInputEdit"
        anchors.centerIn: parent
        onAccepted: {
            panel.acceptVal()
            panel.accepted()
        }
        onCancelled: panel.cancelled()
    }

    states: State {
        name: "portrait"
        when: cabinetManager.orientationPortrait
        PropertyChanges { target: panel; width: 480; height: 800 }
    }
}
