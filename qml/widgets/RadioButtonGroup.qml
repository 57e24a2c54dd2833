import QtQuick 2.15

// A grid of radio buttons, one per element of the model (role "label"), of which at most
// one is selected.
Grid {
    id: group

    property alias model: buttons.model
    property int column_spacing: 12
    property color label_color: "black"
    property int label_font_size: 24
    property int default_index: -1
    property int selected_index: -1

    signal selectionChanged(int index)

    columns: 2
    rows: 2
    spacing: column_spacing

    // Selects the button at index alone; an index outside the model clears the group.
    // Emits nothing.
    function setSelection(index) {
        for (var i = 0; i < buttons.count; ++i)
            buttons.itemAt(i).is_selected = false
        if (index >= 0 && index < buttons.count) {
            buttons.itemAt(index).is_selected = true
            selected_index = index
        } else {
            selected_index = -1
        }
    }

    Component.onCompleted: setSelection(default_index)

    Repeater {
        id: buttons

        RadioButton {
            index: model.index
            label: model.label
            label_color: group.label_color
            label_font_size: group.label_font_size
            onSelected: {
                group.setSelection(index)
                group.selectionChanged(index)
            }
        }
    }
}
