import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml/widgets"
import "qrc:/qml/settings"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    Component {
        id: dialogComponent
        PlatformInfoDialog { anchors.fill: parent }
    }

    TestCase {
        name: "PlatformInfoDialog"
        when: windowShown

        function test_text_data() {
            return [
                { tag: "kernel and board texts",
                  kernel: "Linux cab 5.10.0 #1 SMP armv7l GNU/Linux<br>",
                  bsp: "BSP 2.1<br>2023-06-01<br>",
                  shown: "<b>Kernel:</b> Linux cab 5.10.0 #1 SMP armv7l GNU/Linux<br><br><br>"
                         + "BSP 2.1<br>2023-06-01<br>" },
                { tag: "no board file",
                  kernel: "Linux cab<br>", bsp: "",
                  shown: "<b>Kernel:</b> Linux cab<br><br><br>" },
                { tag: "markup in the board's texts is shown, not followed",
                  kernel: "Linux <b>x</b> & <img src=y><br>", bsp: "<i>BSP</i>",
                  shown: "<b>Kernel:</b> Linux &lt;b&gt;x&lt;/b&gt; &amp; &lt;img src=y&gt;<br>"
                         + "<br><br>&lt;i&gt;BSP&lt;/i&gt;" }
            ]
        }

        function test_text(data) {
            platformInfo.kernelText = data.kernel
            platformInfo.bspText = data.bsp
            callLog.take()
            var dialog = createTemporaryObject(dialogComponent, root)
            verify(!dialog.visible)
            dialog.open()
            compare(callLog.take(), ["getOsKernelInformation()", "getBSPverInformation()"])
            verify(dialog.visible)
            compare(dialog.title, "Platform Info")
            compare(dialog.theText, data.shown)
            compare(dialog.cwidth, 680)
            mouseClick(findChild(dialog, "closeButton"))
            verify(!dialog.visible)
        }

        // Each opening reads the board again.
        function test_readsAgainOnEveryOpening() {
            var dialog = createTemporaryObject(dialogComponent, root)
            platformInfo.kernelText = "first"
            platformInfo.bspText = ""
            dialog.open()
            platformInfo.kernelText = "second"
            dialog.open()
            compare(dialog.theText, "<b>Kernel:</b> second<br><br>")
        }
    }
}
