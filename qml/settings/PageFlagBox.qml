import QtQuick 2.15
import "../widgets"

// A check box that shows one of the page's flags; a tick sets the flag and marks the
// page changed.
CheckBox {
    // The page that holds the flag.
    property Item host: null
    property string flag
    label_font_size: 24
    label_color: uiSkin.generalFontColor
    is_checked: host[flag]
    onChecked: { host[flag] = true; host.itemModified = true }
    onUnchecked: { host[flag] = false; host.itemModified = true }
}
