import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

// The skin editor: loading the saved values into the skin, editing a colour and the
// title size, and what accept and cancel leave in the skin and the settings.
Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }
    UiSkin { id: defaults }

    UiSkinItem {
        id: editor
        anchors.fill: parent
    }

    TestCase {
        name: "UiSkinItem"
        when: windowShown

        readonly property var keys: [
            "uiSkin/dockAreaBackgroundColor", "uiSkin/pageDotsBorder", "uiSkin/pageDotsFill",
            "uiSkin/servicePageTitleFontColor", "uiSkin/servicePageTitleFontSize",
            "uiSkin/generalPanelBackgroundColor", "uiSkin/keyboardButtonColor",
            "uiSkin/keyboardButtonTextColor", "uiSkin/dialogBackgroundColor",
            "uiSkin/generalFontColor"
        ]
        readonly property var labels: [
            "Dock-area background color", "Page-dots border color", "Page-dots fill color",
            "Service Title font color", "Service Title font size",
            "General Panel background color", "Keyboard Button color",
            "Keyboard Button text color", "Dialog background color", "General font color"
        ]

        function skinName(i) {
            return keys[i].substring(7)
        }

        function init() {
            for (var i = 0; i < keys.length; ++i)
                uiSkin[skinName(i)] = defaults[skinName(i)]
            configManager.reset()
            editor.initProperties()
            editor.visible = false
            callLog.take()
        }

        function cleanup() {
            editor.visible = false
        }

        function element(i) {
            var list = findChild(editor, "elementsList")
            list.positionViewAtIndex(i, ListView.Contain)
            var found = findChild(list, "element" + i)
            verify(found !== null, "element " + i)
            return found
        }

        function tapValue(i) {
            mouseClick(findChild(element(i), "valueArea"))
        }

        function test_loadingAppliesTheSavedValues() {
            configManager.putSetting("uiSkin/pageDotsFill", "#123456")
            configManager.putSetting("uiSkin/servicePageTitleFontSize", "30")
            configManager.putSetting("uiSkin/generalFontColor", "#fedcba")
            editor.initProperties()
            var asked = keys.map(function(k) { return "value(" + k + ")" })
            compare(callLog.take(), asked)
            verify(Qt.colorEqual(uiSkin.pageDotsFill, "#123456"))
            compare(uiSkin.servicePageTitleFontSize, 30)
            verify(Qt.colorEqual(uiSkin.generalFontColor, "#fedcba"))
            verify(Qt.colorEqual(uiSkin.dockAreaBackgroundColor, "#003673"))
            verify(Qt.colorEqual(uiSkin.dialogBackgroundColor, "white"))
            verify(!editor.visible)
        }

        // A settings file edited by hand does not break the skin.
        function test_unusableSavedValuesAreIgnored_data() {
            return [
                { tag: "size not a number", key: "uiSkin/servicePageTitleFontSize", value: "big" },
                { tag: "size zero", key: "uiSkin/servicePageTitleFontSize", value: "0" },
                { tag: "size negative", key: "uiSkin/servicePageTitleFontSize", value: "-4" },
                { tag: "colour unknown", key: "uiSkin/generalFontColor", value: "notacolour" },
                { tag: "colour empty", key: "uiSkin/dialogBackgroundColor", value: "" },
            ]
        }

        function test_unusableSavedValuesAreIgnored(data) {
            configManager.putSetting(data.key, data.value)
            editor.initProperties()
            for (var i = 0; i < keys.length; ++i)
                compare(String(uiSkin[skinName(i)]), String(defaults[skinName(i)]), keys[i])
        }

        function test_listShowsEveryElement() {
            for (var i = 0; i < labels.length; ++i)
                compare(findChild(element(i), "label").text, labels[i])
            compare(findChild(element(4), "sizeText").text, "24")
            verify(Qt.colorEqual(findChild(element(0), "valueBox").color, "#003673"))
        }

        // Moves the colour dialog's brightness slider to the end given and accepts.
        function editBrightness(i, fraction) {
            tapValue(i)
            var dialog = editor.colorDialog
            verify(dialog !== null)
            compare(findChild(dialog, "title").text, labels[i])
            findChild(findChild(dialog, "brightnessRow"), "slider").setSliderValueFraction(fraction)
            mouseClick(findChild(dialog, "acceptButton"))
            compare(editor.colorDialog, null)
        }

        function editSize(typed) {
            tapValue(4)
            var entry = findChild(editor, "sizeEntry")
            verify(entry.visible)
            compare(entry.input_text, editor.values[4])
            for (var k = 0; k < typed.length; ++k)
                keyClick(typed[k])
            keyClick(Qt.Key_Return)
        }

        function test_acceptAppliesAndSavesInTableOrder() {
            editor.visible = true
            editBrightness(0, 0)
            editSize("32")
            verify(!findChild(editor, "sizeEntry").visible)
            compare(editor.values[0], "#000000")
            compare(editor.values[4], "32")
            // Nothing reaches the skin before accept.
            verify(Qt.colorEqual(uiSkin.dockAreaBackgroundColor, "#003673"))
            compare(callLog.take(), [])

            mouseClick(findChild(findChild(editor, "panel"), "acceptButton"))
            verify(!editor.visible)
            verify(Qt.colorEqual(uiSkin.dockAreaBackgroundColor, "#000000"))
            compare(uiSkin.servicePageTitleFontSize, 32)
            var calls = callLog.take()
            compare(calls.length, 11)
            for (var i = 0; i < keys.length; ++i)
                compare(calls[i].indexOf("setValue(" + keys[i] + ","), 0, calls[i])
            compare(calls[0], "setValue(uiSkin/dockAreaBackgroundColor,#000000)")
            compare(calls[4], "setValue(uiSkin/servicePageTitleFontSize,32)")
            compare(calls[10], "saveConfigFile()")

            // The saved values come back at the next loading.
            uiSkin.dockAreaBackgroundColor = "#003673"
            uiSkin.servicePageTitleFontSize = 24
            editor.initProperties()
            verify(Qt.colorEqual(uiSkin.dockAreaBackgroundColor, "#000000"))
            compare(uiSkin.servicePageTitleFontSize, 32)
        }

        function test_cancelLeavesTheSkinAndTheSettings() {
            editor.visible = true
            // Black without a hue made white.
            editBrightness(9, 1)
            editSize("40")
            mouseClick(findChild(findChild(editor, "panel"), "cancelButton"))
            verify(!editor.visible)
            compare(callLog.take(), [])
            verify(Qt.colorEqual(uiSkin.generalFontColor, "black"))
            compare(uiSkin.servicePageTitleFontSize, 24)
            compare(editor.values[9], "#ffffff")
            // The edits stay in the list until the next loading.
            compare(editor.values[4], "40")
            editor.initProperties()
            compare(editor.values[4], "24")
            verify(Qt.colorEqual(editor.values[9], "black"))
        }

        function test_sizeEntryRefusesZero() {
            editor.visible = true
            editSize("0")
            verify(findChild(editor, "sizeEntry").visible)
            compare(editor.values[4], "24")
            editor.visible = false
            verify(!findChild(editor, "sizeEntry").visible)
        }

        function test_hidingClosesTheColourDialog() {
            editor.visible = true
            tapValue(2)
            verify(editor.colorDialog !== null)
            editor.visible = false
            compare(editor.colorDialog, null)
            compare(callLog.take(), [])
        }
    }
}
