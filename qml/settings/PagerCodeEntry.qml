import QtQuick 2.15

// The access-code entry of a settings pager on the main screen's numeric panel, with the
// count of failed entries in a row, kept for the program's run. The pager judges each
// typed code (codeTyped) and answers with succeeded() or failed(). The typed text goes no
// further than that judgement: it is never logged or shown.
Item {
    id: entry

    property var panel: typeof numericInputPanel !== "undefined" ? numericInputPanel : null
    property int attempts: 0
    // After this many failures in a row the entry no longer opens.
    property int allowedFailures: 5
    // Shown instead of the entry once too many codes failed (a pager may leave it
    // untranslated).
    property string tooManyText: qsTr("Too many failed attempts.\nCall service.") + tro.emptyStr

    signal codeTyped(string typed)

    function showMessage(text) {
        jexDisplay.showMessage(text.replace(/\n/g, "<br>"), true)
    }

    function start() {
        if (attempts > allowedFailures) {
            showMessage(tooManyText)
            return
        }
        if (!panel)
            return
        panel.open(entry, qsTr("PIN #") + tro.emptyStr,
                   { passwordInput: true, accepted: panelAccepted, cancelled: panelCancelled })
    }

    function close() {
        panel.close()
    }

    // Accepting the prompt or "ERROR" without typing is an empty entry.
    function panelAccepted() {
        if (!panel.isFor(entry))
            return
        codeTyped(panel.edit_started ? panel.input_text : "")
    }

    function panelCancelled() {
        if (!panel.isFor(entry))
            return
        close()
    }

    function succeeded() {
        attempts = 0
        close()
    }

    function failed() {
        attempts += 1
        if (attempts > allowedFailures) {
            close()
            showMessage(tooManyText)
            return
        }
        panel.input_text = "ERROR"
        panel.edit_started = false
    }

    // Relocking a page that still holds changes is refused.
    function refusesRelock(page) {
        if (!page.itemModified)
            return false
        showMessage(qsTr("Changes pending. Please accept or cancel before re-locking.")
                    + tro.emptyStr)
        return true
    }

    // Locks an unlocked page again and reports the level it was open at, unless it still
    // holds changes.
    function relock(page) {
        if (refusesRelock(page))
            return
        page.itemLocked = true
        configManager.programModeExited(page.itemName, page.unlockedLevel)
        page.unlockedLevel = 0
    }
}
