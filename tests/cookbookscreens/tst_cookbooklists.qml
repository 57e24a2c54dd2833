import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/cookbook"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    ProductsListView {
        id: products
        width: 380
        height: 300
        model: productsEditModel
    }

    SignalSpy {
        id: selections
        target: products
        signalName: "selectionChanged"
    }

    ProductsGroupListView {
        id: members
        x: 400
        width: 200
        height: 150
        rowHeight: 32
    }

    SignalSpy {
        id: defaults
        target: members
        signalName: "defaultMemberChosen"
    }

    ProductInfoRow {
        id: infoRow
        x: 400
        y: 200
        labelWidth: 180
    }

    TestCase {
        name: "ProductsListView"
        when: windowShown

        function init() {
            products.filtersOn = false
            products.holdTempFilter = ""
            products.tempRangeFilter = false
            products.panSizeFilter = 0
            products.panSizeExact = false
            products.fanSpeedFilter = 0
            products.lidTypeFilter = ""
            products.clearSelection()
            cabinetManager.hasFan = false
            selections.clear()
        }

        function row(i) {
            return findChild(products, "productRow" + i)
        }

        function selectableRows() {
            var rows = []
            for (var i = 0; i < 5; ++i) {
                if (row(i).selectable)
                    rows.push(i)
            }
            return rows
        }

        // Rows: 0 Fries 150/1/Solid/fan 0, 1 Nuggets 160/1/Vented/30, 2 Patty 170/2/None/0,
        // 3 Hash 150/1/Solid/0, 4 Pie 175/3/Solid/0.
        function test_filters_data() {
            return [
                { tag: "filters off", on: false, ht: "150", range: false, ps: 1, exact: true,
                  fan: 0, lid: "Solid", hasFan: false, rows: [0, 1, 2, 3, 4] },
                { tag: "no filter set", on: true, ht: "", range: false, ps: 0, exact: false,
                  fan: 0, lid: "", hasFan: false, rows: [0, 1, 2, 3, 4] },
                { tag: "equal hold temperature", on: true, ht: "150", range: false, ps: 0,
                  exact: false, fan: 0, lid: "", hasFan: false, rows: [0, 3] },
                { tag: "within 30 degrees", on: true, ht: "145", range: true, ps: 0,
                  exact: false, fan: 0, lid: "", hasFan: false, rows: [0, 1, 2, 3, 4] },
                { tag: "range edge", on: true, ht: "130", range: true, ps: 0,
                  exact: false, fan: 0, lid: "", hasFan: false, rows: [0, 1, 3] },
                { tag: "pan size up to 2", on: true, ht: "", range: false, ps: 2,
                  exact: false, fan: 0, lid: "", hasFan: false, rows: [0, 1, 2, 3] },
                { tag: "pan size exactly 2", on: true, ht: "", range: false, ps: 2,
                  exact: true, fan: 0, lid: "", hasFan: false, rows: [2] },
                { tag: "fan speed without fans", on: true, ht: "", range: false, ps: 0,
                  exact: false, fan: 30, lid: "", hasFan: false, rows: [0, 1, 2, 3, 4] },
                { tag: "fan speed with fans", on: true, ht: "", range: false, ps: 0,
                  exact: false, fan: 30, lid: "", hasFan: true, rows: [1] },
                { tag: "lid", on: true, ht: "", range: false, ps: 0, exact: false, fan: 0,
                  lid: "Solid", hasFan: false, rows: [0, 3, 4] },
                { tag: "all together", on: true, ht: "150", range: false, ps: 1, exact: true,
                  fan: 0, lid: "Solid", hasFan: true, rows: [0, 3] },
            ]
        }

        function test_filters(data) {
            cabinetManager.hasFan = data.hasFan
            products.filtersOn = data.on
            products.holdTempFilter = data.ht
            products.tempRangeFilter = data.range
            products.panSizeFilter = data.ps
            products.panSizeExact = data.exact
            products.fanSpeedFilter = data.fan
            products.lidTypeFilter = data.lid
            compare(selectableRows(), data.rows)
            for (var i = 0; i < 5; ++i) {
                compare(row(i).opacity, data.rows.indexOf(i) >= 0 ? 1.0 : 0.4)
                if (i % 2 === 1)
                    compare(String(row(i).color), data.rows.indexOf(i) >= 0 ? "#bee6ff" : "#a0a0a0")
            }
        }

        function test_tapSelectsOnlySelectableRows() {
            products.filtersOn = true
            products.holdTempFilter = "150"
            mouseClick(row(1))
            compare(products.currentIndex, -1)
            compare(selections.count, 0)
            mouseClick(row(3))
            compare(products.currentIndex, 3)
            compare(selections.count, 1)
            compare(selections.signalArguments[0][0], 3)
        }

        function test_namesArePlainText() {
            var name = findChild(row(2), "productName")
            compare(name.text, "<b>Patty</b>")
            compare(name.textFormat, Text.PlainText)
            compare(findChild(row(0), "productName").text, "Fries")
        }
    }

    TestCase {
        name: "ProductsGroupListView"
        when: windowShown

        function init() {
            members.members = menuManager.getGroupEditGroupPList(0)
            members.defaultIndex = menuManager.getGroupEditGroupsDefault(0)
            members.currentIndex = -1
            members.showSelection = false
            defaults.clear()
        }

        function memberRow(i) {
            return findChild(members, "membersList").itemAtIndex(i)
        }

        function test_membersByNameWithTheDefaultInBold() {
            compare(members.count, 2)
            compare(findChild(memberRow(0), "memberId").text, "1: ")
            compare(findChild(memberRow(0), "memberName").text, "Fries")
            compare(findChild(memberRow(1), "memberName").text, "Hash")
            compare(findChild(memberRow(0), "memberName").font.bold, false)
            compare(findChild(memberRow(1), "memberName").font.bold, true)
            compare(memberRow(0).height, 32)
        }

        function test_unknownMemberHasNoName() {
            members.members = ["1", "77"]
            compare(findChild(memberRow(1), "memberName").text, "")
        }

        function test_longPressChoosesTheDefaultOnlyWithSelection() {
            mouseClick(memberRow(0))
            compare(members.currentIndex, 0)
            compare(memberRow(0).border.width, 0)
            mousePress(memberRow(1))
            wait(1000)
            mouseRelease(memberRow(1))
            compare(defaults.count, 0)

            members.showSelection = true
            compare(memberRow(1).border.width, 2)
            mousePress(memberRow(0))
            tryCompare(defaults, "count", 1, 3000)
            mouseRelease(memberRow(0))
            compare(defaults.signalArguments[0][0], 0)
        }
    }

    TestCase {
        name: "ProductInfoRow"
        when: windowShown

        function test_valueIsPlainText() {
            infoRow.label = "Name:"
            infoRow.value = "<i>Pie</i> & co"
            var value = findChild(infoRow, "infoValue")
            compare(value.text, "<i>Pie</i> & co")
            compare(value.textFormat, Text.PlainText)
            compare(value.width, 120)
            compare(value.x, 195)
            compare(findChild(infoRow, "infoLabel").horizontalAlignment, Text.AlignRight)
        }
    }

    // What the catalogue takes as a product or group name; what it refuses never reaches
    // the edit copies, whoever asks.
    TestCase {
        name: "CatalogueNames"
        when: windowShown

        function test_names_data() {
            var euro = "\u20ac"
            return [
                { tag: "plain", name: "Hash brown", accepted: true },
                { tag: "64 bytes", name: Array(33).join("\u00e9"), accepted: true },
                { tag: "65 bytes", name: Array(33).join("\u00e9") + "x", accepted: false },
                { tag: "22 three-byte characters", name: Array(23).join(euro), accepted: false },
                { tag: "a comma", name: "Salt, pepper", accepted: false },
            ]
        }

        function test_names(data) {
            compare(menuManager.editNameAccepted(data.name), data.accepted)
            if (data.accepted)
                return
            ignoreWarning(/saveProductEdit\(\) refused/)
            ignoreWarning(/saveProductEdit\(\) refused/)
            ignoreWarning(/saveGroupEdit\(\) refused/)
            menuManager.saveProductEdit(0, data.name, 60, 20, 150, 140, "Solid", "Normal", "1",
                                        0, true)
            menuManager.saveProductEdit(1, data.name, 60, 20, 150, 140, "Solid", "Normal", "1",
                                        0, true)
            menuManager.saveGroupEdit(1073741825, data.name, 0)
            compare(menuManager.getProductEditRowCount(), 5)
            compare(menuManager.getProductEditName(0), "Fries")
            compare(menuManager.getGroupEditName(0), "Sides")
        }
    }
}
