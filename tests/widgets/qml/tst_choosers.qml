import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component { id: spyComponent; SignalSpy {} }
    Component { id: checkBoxComponent; CheckBox { label: "Use first" } }
    Component { id: groupComponent; RadioButtonGroup {} }
    Component { id: sliderComponent; HorizontalSlider { x: 100; y: 100; width: 200 } }
    Component { id: dropListComponent; DropListView {} }
    Component { id: areaComponent; MouseArea2 { width: 50; height: 50 } }
    Component {
        id: modelComponent
        ListModel {
            ListElement { label: "Fahrenheit"; name: "one" }
            ListElement { label: "Celsius"; name: "two" }
            ListElement { label: "Kelvin"; name: "three" }
        }
    }

    TestCase {
        name: "Choosers"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }

        function test_checkBoxReportsOnly() {
            var box = createTemporaryObject(checkBoxComponent, root)
            var checked = spy(box, "checked")
            var unchecked = spy(box, "unchecked")
            compare(box.height, 36)
            for (var i = 0; i < 3; ++i)
                mouseClick(box)
            compare(checked.count, 3)
            compare(unchecked.count, 0)
            verify(!box.is_checked)
            box.is_checked = true
            mouseClick(box)
            compare(unchecked.count, 1)
            compare(checked.count, 3)
            verify(box.is_checked)
        }

        function test_checkBoxDisabled() {
            var box = createTemporaryObject(checkBoxComponent, root, { enabled: false })
            var checked = spy(box, "checked")
            mouseClick(box)
            compare(checked.count, 0)
            compare(box.opacity, 0.6)
        }

        function buttonsOf(group) {
            var buttons = []
            for (var i = 0; i < group.children.length; ++i) {
                if (group.children[i].hasOwnProperty("is_selected"))
                    buttons.push(group.children[i])
            }
            return buttons
        }

        function selectedOf(group) {
            var buttons = buttonsOf(group)
            var selected = []
            for (var i = 0; i < buttons.length; ++i) {
                if (buttons[i].is_selected)
                    selected.push(buttons[i].index)
            }
            return selected
        }

        function test_radioGroupDefault_data() {
            return [
                { tag: "none", index: -1, selected: [], selectedIndex: -1 },
                { tag: "beyond the model", index: 3, selected: [], selectedIndex: -1 },
                { tag: "first", index: 0, selected: [0], selectedIndex: 0 },
                { tag: "last", index: 2, selected: [2], selectedIndex: 2 }
            ]
        }

        function test_radioGroupDefault(data) {
            var model = createTemporaryObject(modelComponent, root)
            var group = createTemporaryObject(groupComponent, root,
                                              { model: model, default_index: data.index })
            compare(buttonsOf(group).length, 3)
            compare(buttonsOf(group)[1].index, 1)
            compare(buttonsOf(group)[1].label, "Celsius")
            compare(selectedOf(group), data.selected)
            compare(group.selected_index, data.selectedIndex)
        }

        function test_radioGroupTap() {
            var model = createTemporaryObject(modelComponent, root)
            var group = createTemporaryObject(groupComponent, root, { model: model, default_index: 0 })
            var changed = spy(group, "selectionChanged")
            mouseClick(buttonsOf(group)[2])
            compare(selectedOf(group), [2])
            compare(group.selected_index, 2)
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], 2)
            verify(buttonsOf(group)[2].is_checked)
            verify(!buttonsOf(group)[0].is_checked)
            group.setSelection(1)
            compare(selectedOf(group), [1])
            compare(changed.count, 1)
            group.setSelection(7)
            compare(selectedOf(group), [])
        }

        function knobCentre(slider) {
            var knob = findChild(slider, "knob")
            return knob.x + knob.width / 2
        }

        function test_sliderPositionValue_data() {
            return [
                { tag: "inside", min: 0, max: 10, v: 4, centre: 80, value: 4, reported: 4 },
                { tag: "above the top", min: 0, max: 10, v: 15, centre: 200, value: 10, reported: 10 },
                { tag: "below the bottom", min: 0, max: 10, v: -3, centre: 0, value: 0, reported: 0 },
                { tag: "offset range", min: 20, max: 120, v: 70, centre: 100, value: 70, reported: 70 },
                { tag: "value off the float grid", min: 0, max: 30, v: 7, centre: 200 * 7 / 30,
                  value: 7, reported: 7 }
            ]
        }

        function test_sliderPositionValue(data) {
            var slider = createTemporaryObject(sliderComponent, root, { minVal: data.min, maxVal: data.max })
            slider.setSliderValueFraction(0.1)
            var reported = spy(slider, "newValue")
            slider.setSliderPositionValue(data.v)
            fuzzyCompare(knobCentre(slider), data.centre, 0.001)
            compare(slider.value, data.value)
            compare(reported.signalArguments[reported.count - 1][0], data.reported)
        }

        function test_sliderValueFraction_data() {
            return [
                { tag: "0.35 of 0..10", min: 0, max: 10, f: 0.35, value: 3 },
                { tag: "half of 20..120", min: 20, max: 120, f: 0.5, value: 70 },
                { tag: "the end", min: 0, max: 10, f: 1, value: 10 },
                { tag: "negative range", min: -10, max: 0, f: 0.25, value: -7 }
            ]
        }

        function test_sliderValueFraction(data) {
            var slider = createTemporaryObject(sliderComponent, root, { minVal: data.min, maxVal: data.max })
            var reported = spy(slider, "newValue")
            slider.setSliderValueFraction(data.f)
            fuzzyCompare(knobCentre(slider), data.f * 200, 0.001)
            compare(slider.value, data.value)
            compare(reported.count, 1)
            compare(reported.signalArguments[0][0], data.value)
        }

        function test_sliderDragReportsOnly() {
            var slider = createTemporaryObject(sliderComponent, root, { minVal: 0, maxVal: 10 })
            slider.setSliderPositionValue(5)
            var reported = spy(slider, "newValue")
            var knob = findChild(slider, "knob")
            mouseDrag(knob, knob.width / 2, knob.height / 2, 60, 0)
            verify(reported.count > 0)
            var last = reported.signalArguments[reported.count - 1][0]
            compare(last, Math.floor(knobCentre(slider) / 200 * 10))
            verify(last > 5)
            compare(slider.value, 5)
        }

        function test_sliderWidthReplacesKnob() {
            var slider = createTemporaryObject(sliderComponent, root, { minVal: 0, maxVal: 10 })
            slider.setSliderPositionValue(5)
            slider.width = 300
            fuzzyCompare(knobCentre(slider), 150, 0.001)
        }

        function test_dropListTap() {
            var model = createTemporaryObject(modelComponent, root)
            var list = createTemporaryObject(dropListComponent, root, { theModel: model })
            var chosen = spy(list, "selectedIndex")
            var view = findChild(list, "dropList")
            compare(view.currentIndex, 0)
            waitForRendering(view)
            var row = view.itemAtIndex(2)
            verify(row !== null)
            mouseClick(row)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], 2)
            compare(list.indexToReport, 2)
            compare(view.currentIndex, 2)
            verify(list.visible)
            // A tap between the rows keeps it up, a tap beside the list closes it.
            mouseClick(view, view.width / 2, view.height - 5)
            verify(list.visible)
            mouseClick(list, 5, 5)
            verify(!list.visible)
            compare(chosen.count, 1)
        }

        function test_debugFrame() {
            var area = createTemporaryObject(areaComponent, root)
            var frame = findChild(area, "debugFrame")
            verify(!frame.visible)
            cabinetManager.uiDebug = true
            verify(frame.visible)
            area.enabled = false
            verify(!frame.visible)
            area.enabled = true
            verify(frame.visible)
            cabinetManager.uiDebug = false
            verify(!frame.visible)
        }
    }
}
