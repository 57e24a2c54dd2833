import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

// The colour dialog: where the sliders start for a colour, what a move makes of the
// colour, and when accept is offered.
Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: dialogComponent
        ColorDialog { anchors.fill: parent }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "ColorDialog"
        when: windowShown

        property var dialog: null
        property var newColorSpy: null
        property var closedSpy: null

        function make(colour) {
            dialog = createTemporaryObject(dialogComponent, root,
                                           { title: "Page-dots fill color", colorToEdit: colour })
            dialog.visible = true
            newColorSpy = createTemporaryObject(spyComponent, root,
                                                { target: dialog, signalName: "newColor" })
            closedSpy = createTemporaryObject(spyComponent, root,
                                              { target: dialog, signalName: "closeButtonPressed" })
        }

        function sliderRow(name) {
            var found = findChild(dialog, name)
            verify(found !== null, name)
            return found
        }

        function shown(name) {
            return Number(findChild(sliderRow(name), "number").text)
        }

        function slider(name) {
            return findChild(sliderRow(name), "slider")
        }

        function acceptButton() {
            return findChild(dialog, "acceptButton")
        }

        function test_slidersStartAtTheColour_data() {
            return [
                { tag: "red", colour: "#ff0000", hsv: [0, 100, 100] },
                { tag: "green", colour: "#00ff00", hsv: [119, 100, 100] },
                // Hue 211.8 degrees, value 115 / 255.
                { tag: "dark blue", colour: "#003673", hsv: [211, 100, 45] },
                // Without a hue the hue slider starts at its right end.
                { tag: "grey", colour: "#808080", hsv: [359, 0, 50] },
                { tag: "white", colour: "white", hsv: [359, 0, 100] },
            ]
        }

        function test_slidersStartAtTheColour(data) {
            make(data.colour)
            compare([shown("hueRow"), shown("saturationRow"), shown("brightnessRow")], data.hsv)
            compare(findChild(dialog, "title").text, "Page-dots fill color")
            // Nothing moved yet: the edited colour is the one to edit, and accept waits.
            verify(Qt.colorEqual(findChild(dialog, "editedSwatch").color, data.colour))
            verify(Qt.colorEqual(findChild(dialog, "originalSwatch").color, data.colour))
            verify(!acceptButton().enabled)
            mouseClick(acceptButton())
            compare(newColorSpy.count, 0)
            verify(dialog.visible)
        }

        function test_aMoveSetsTheComponent_data() {
            return [
                { tag: "hue a third", row: "hueRow", fraction: 1 / 3, value: 119,
                  expected: Qt.hsva(119 / 359, 1, 1, 1) },
                { tag: "hue full", row: "hueRow", fraction: 1, value: 359,
                  expected: Qt.hsva(1, 1, 1, 1) },
                { tag: "saturation a quarter", row: "saturationRow", fraction: 0.25, value: 25,
                  expected: Qt.hsva(0, 0.25, 1, 1) },
                { tag: "value none", row: "brightnessRow", fraction: 0, value: 0,
                  expected: "#000000" },
            ]
        }

        function test_aMoveSetsTheComponent(data) {
            make("#ff0000")
            slider(data.row).setSliderValueFraction(data.fraction)
            compare(shown(data.row), data.value)
            // The edited colour is a whole "#rrggbb".
            compare(dialog.editedColor, String(data.expected))
            verify(Qt.colorEqual(findChild(dialog, "editedSwatch").color, dialog.editedColor))
            verify(Qt.colorEqual(findChild(dialog, "originalSwatch").color, "#ff0000"))
            verify(acceptButton().enabled)
            mouseClick(acceptButton())
            compare(newColorSpy.count, 1)
            compare(newColorSpy.signalArguments[0][0], String(data.expected))
            compare(closedSpy.count, 1)
            verify(!dialog.visible)
        }

        function test_draggingTheKnob() {
            make("#808080")
            var knob = findChild(slider("brightnessRow"), "knob")
            mouseDrag(knob, knob.width / 2, knob.height / 2, -96, 0)
            var value = shown("brightnessRow")
            verify(value < 50 && value > 0, "value " + value)
            compare(dialog.brightness, value / 100)
            compare(dialog.editedColor, String(Qt.hsva(1, 0, value / 100, 1)))
            verify(acceptButton().enabled)
        }

        function test_cancelEmitsNoColour() {
            make("#003673")
            slider("saturationRow").setSliderValueFraction(0.5)
            mouseClick(findChild(dialog, "cancelButton"))
            compare(newColorSpy.count, 0)
            compare(closedSpy.count, 1)
            verify(!dialog.visible)
        }
    }
}
