import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml"
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin {
        id: uiSkin
    }

    Component {
        id: panelComponent
        DayPartSelectPanel {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "DayPartSelectPanel"
        when: windowShown

        function makePanel(props) {
            var panel = createTemporaryObject(panelComponent, root, props || {});
            verify(panel, "panel created");
            return panel;
        }

        function init() {
            warningLog.start();
        }

        function cleanup() {
            compare(warningLog.take(), [], "no warning while the panel lives");
        }

        function test_geometry() {
            var panel = makePanel();
            compare(panel.width, 430);
            var breakfast = findChild(panel, "breakfastButton");
            var lunch = findChild(panel, "lunchDinnerButton");
            var first = breakfast.mapToItem(panel, 0, 0);
            var second = lunch.mapToItem(panel, 0, 0);
            compare(first.x, 60);
            compare(first.y, 35);
            compare(breakfast.width, 430 - 60 - 40);
            compare(breakfast.height, 50);
            compare(second.y, 35 + 50 + 20);
            compare(panel.height, 35 + 50 + 20 + 50 + 40);
            compare(panel.stemHeight, 30);
            verify(Qt.colorEqual(findChild(panel, "panelArea").fill, "#003673"));
        }

        function test_underlineFollowsNextDayPart_data() {
            return [ { tag: "breakfast", next: 0 }, { tag: "lunch/dinner", next: 1 } ];
        }

        function test_underlineFollowsNextDayPart(data) {
            daypartManager.nextDayPart = data.next;
            var panel = makePanel();
            var breakfast = findChild(findChild(panel, "breakfastButton"), "underline");
            var lunch = findChild(findChild(panel, "lunchDinnerButton"), "underline");
            compare(breakfast.visible, data.next === 0);
            compare(lunch.visible, data.next === 1);
            compare(breakfast.height, 2);
            daypartManager.nextDayPart = 1 - data.next;
            compare(breakfast.visible, data.next !== 0);
            compare(lunch.visible, data.next !== 1);
        }

        function test_clicks_data() {
            return [
                { tag: "breakfast", button: "breakfastButton", value: 0 },
                { tag: "lunch/dinner", button: "lunchDinnerButton", value: 1 },
            ];
        }

        function test_clicks(data) {
            daypartManager.nextDayPart = data.value; // the current one is offered as well
            var panel = makePanel({ portrait: true, stemHeight: 40 });
            var spy = createTemporaryObject(spyComponent, testCase,
                                            { target: panel, signalName: "dayPartSelectedSignal" });
            var button = findChild(panel, data.button);
            mousePress(button);
            verify(Qt.colorEqual(button.color, "#808080"));
            mouseRelease(button);
            verify(Qt.colorEqual(button.color, "white"));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], data.value);

            // A touch beside the buttons goes nowhere.
            mouseClick(panel, 40, 10);
            compare(spy.count, 1);
        }

        function test_buttonTexts() {
            var panel = makePanel();
            compare(findChild(panel, "breakfastButton").children[0].text, "Breakfast");
            compare(findChild(panel, "lunchDinnerButton").children[0].text, "Lunch/Dinner");
            compare(findChild(panel, "breakfastButton").children[0].font.pixelSize, 28);
        }
    }
}
