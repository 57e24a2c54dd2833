import QtQuick 2.15
import "../widgets"
import "../widgets/TextUtil.js" as TextUtil

// "Platform Info": the kernel identification and the board-support version file, read
// afresh at every opening. Both texts come from the board with their line feeds already
// turned into "<br>"; anything else in them is shown as it stands, not read as markup.
VscrollMessageDialog {
    id: dialog
    objectName: "platformInfoDialog"

    function boardText(s) {
        return TextUtil.escapeHtml(s).replace(/&lt;br&gt;/g, "<br>")
    }

    function open() {
        platformInfo.getOsKernelInformation()
        platformInfo.getBSPverInformation()
        theText = "<b>Kernel:</b> " + boardText(platformInfo.osKernel) + "<br><br>"
                  + boardText(platformInfo.bspInfo)
        visible = true
    }

    title: qsTr("Platform Info") + tro.emptyStr
    cwidth: Math.round(width * 0.85)
}
