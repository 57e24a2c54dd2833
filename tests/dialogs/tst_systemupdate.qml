import QtQuick 2.15
import QtTest 1.15
import "qrc:/qml"
import "qrc:/qml/widgets"

Item {
    id: root
    width: 800
    height: 480

    UiSkin { id: uiSkin }

    MessageDialog { id: menuUpdateDialog }

    SystemUpdateScreen { id: systemUpdateScreen }

    // What a rich text shows once its markup is read.
    TextEdit {
        id: renderer
        visible: false
        textFormat: TextEdit.RichText
    }

    TestCase {
        name: "SystemUpdateScreen"
        when: windowShown

        function init() {
            compare(warningLog.take(), "")
        }

        function cleanup() {
            menuUpdateDialog.visible = false
            compare(warningLog.take(), "")
        }

        function test_results_data() {
            var names = [
                { name: "a<b>.bin", escaped: "a&lt;b&gt;.bin" },
                { name: "menu & \"x\" 'y'.jex", escaped: "menu &amp; &quot;x&quot; &#39;y&#39;.jex" },
                { name: "%1<br>.jex", escaped: "%1&lt;br&gt;.jex" },
            ]
            var results = [
                { signal: "briSoltDataImported", prefix: "Brisolt file imported: " },
                { signal: "invalidFileVersion", prefix: "File version is not supported: " },
                { signal: "briSoltDataImportFailed", prefix: "Brisolt file import failed: " },
            ]
            var rows = []
            for (var r = 0; r < results.length; ++r) {
                for (var n = 0; n < names.length; ++n) {
                    rows.push({ tag: results[r].signal + " " + names[n].name,
                                signal: results[r].signal, prefix: results[r].prefix,
                                name: names[n].name, escaped: names[n].escaped })
                }
            }
            return rows
        }

        function test_results(data) {
            menuUpdateDialog.visible = false
            menuUpdateDialog.showCloseButton = false
            zqp.zqImportFilename = data.name
            zqp[data.signal]()
            verify(menuUpdateDialog.visible)
            verify(menuUpdateDialog.showCloseButton)
            compare(menuUpdateDialog.theText, data.prefix + data.escaped)
            renderer.text = menuUpdateDialog.theText
            compare(renderer.getText(0, renderer.length), data.prefix + data.name)
            verify(!systemUpdateScreen.visible)
        }
    }
}
