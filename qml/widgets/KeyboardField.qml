import QtQuick 2.15
import QtQuick.Window 2.15

// The field an on-screen keyboard types into: the item that held the focus when the
// keyboard opened. The keys post to whatever holds the focus, so the keyboard closes as
// soon as its field gives the focus up; it never types into another field.
Item {
    id: binding

    property Item keyboard: null
    property Item field: null

    // Ends the editing of the field, as a second tap on it does; the keyboard goes with it.
    function release() {
        if (field)
            field.focus = false
        if (keyboard)
            keyboard.visible = false
    }

    visible: false

    Connections {
        target: binding.keyboard
        function onVisibleChanged() {
            var focused = binding.Window.activeFocusItem
            binding.field = binding.keyboard.visible && focused !== binding.Window.contentItem
                    ? focused : null
        }
    }

    Connections {
        target: binding.field
        function onActiveFocusChanged() {
            if (!binding.field.activeFocus)
                binding.keyboard.visible = false
        }
    }
}
