import QtQuick 2.15
import "../widgets"

// Settings page "Preferences": use-first marking, individual day parts, the label font
// size (with a preview) and the sound level. The page edits copies of the settings. On
// the primary, accept stores and saves them and sends them to the other controller; any
// other controller only asks the primary for the change and shows the stored values
// again when the primary's answer arrives.
GenericSettingsItem {
    id: page

    property bool useFirst: false
    property bool splitView: false
    property bool groupDots: false
    property bool individualDP: false
    property int fontSize: 24
    property int soundLevel: 100
    // Set while the fields are being filled from the store, so that the sliders' own
    // reports are not taken for edits.
    property bool loading: false

    readonly property int minFontSize: 24
    readonly property int maxFontSize: 48
    readonly property int minSoundLevel: 10
    readonly property int maxSoundLevel: 100

    itemName: "Preferences"
    lockLevel: 0

    function reload() {
        loading = true
        useFirst = configManager.useFirstEnabled
        splitView = configManager.splitViewEnabled
        groupDots = configManager.groupDotsEnabled
        individualDP = configManager.individualDPEnabled
        fontSize = configManager.labelFontSize
        soundLevel = configManager.soundLevel
        fontSlider.setSliderPositionValue(fontSize)
        soundSlider.setSliderPositionValue(soundLevel)
        itemModified = false
        loading = false
    }

    // The sliders report every move of their knob, also while the page is being built or
    // refilled; only moves on the current page are edits.
    function sliderMoved(isFont, value) {
        if (loading || !itemActive)
            return
        if (isFont) {
            value = Math.max(minFontSize, Math.min(maxFontSize, value))
            if (value === fontSize)
                return
            fontSize = value
        } else {
            value = Math.max(minSoundLevel, Math.min(maxSoundLevel, value))
            if (value === soundLevel)
                return
            soundLevel = value
        }
        itemModified = true
    }

    function accept() {
        if (cabinetManager.iAmMaster) {
            configManager.set_useFirstEnabled(useFirst)
            configManager.set_splitViewEnabled(splitView)
            configManager.set_groupDotsEnabled(groupDots)
            configManager.set_individualDPEnabled(individualDP)
            configManager.set_labelFontSize(fontSize)
            configManager.set_soundLevel(soundLevel)
            configManager.saveConfigFile()
            itemModified = false
            cabinetManager.sendConfigSettingsData()
        } else {
            // The fields keep the edited values until the primary answers.
            cabinetManager.sendConfigSettingsChangeRequest(useFirst, splitView, groupDots,
                                                           individualDP, fontSize,
                                                           configManager.demoModeFlag,
                                                           soundLevel)
            itemModified = false
        }
    }

    Component.onCompleted: reload()
    onItemActiveChanged: if (itemActive) reload()

    Connections {
        target: configManager
        function onNewConfigImported() { page.reload() }
    }

    Connections {
        target: cabinetManager
        function onConfigSettingsUpdated() { page.reload() }
    }

    // A language switch from the dock drops the pending changes; the fields show the
    // stored values again, as the page has nothing left to accept.
    Connections {
        target: typeof jexDisplay !== "undefined" ? jexDisplay : null
        ignoreUnknownSignals: true
        function onCancelEdits() { page.reload() }
    }

    Text {
        id: title
        objectName: "title"
        anchors { top: parent.top; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        font.pixelSize: uiSkin.servicePageTitleFontSize
        font.bold: true
        color: uiSkin.servicePageTitleFontColor
        text: qsTr("Cabinet Settings") + tro.emptyStr
    }

    Column {
        id: content
        width: 440
        anchors { top: title.bottom; topMargin: page.portrait ? 30 : 14
                  horizontalCenter: parent.horizontalCenter }
        spacing: page.portrait ? 24 : 12

        Grid {
            columns: page.portrait ? 1 : 2
            columnSpacing: 20
            rowSpacing: 10

            PageFlagBox {
                host: page
                objectName: "useFirstBox"
                flag: "useFirst"
                label: qsTr("Use-First") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "groupDotsBox"
                flag: "groupDots"
                visible: false
                label: qsTr("Group-Dots") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "splitViewBox"
                flag: "splitView"
                visible: false
                label: qsTr("Split View") + tro.emptyStr
            }

            PageFlagBox {
                host: page
                objectName: "individualDpBox"
                flag: "individualDP"
                enabled: cabinetManager.isIndividualDpSelectable
                label: qsTr("Individual Day-Parts") + tro.emptyStr
            }
        }

        // What a product name on the grid looks like at the chosen size.
        Item {
            width: parent.width
            height: 80

            BorderImage {
                anchors.fill: parent
                source: "../images/beveledSquareGray.png"
                border { left: 12; top: 12; right: 12; bottom: 12 }
            }

            Text {
                objectName: "preview"
                anchors.centerIn: parent
                font.pixelSize: page.fontSize
                font.bold: true
                color: uiSkin.generalFontColor
                text: qsTr("Product Name") + tro.emptyStr
            }
        }

        Text {
            objectName: "fontSizeText"
            font.pixelSize: 20
            color: uiSkin.generalFontColor
            text: qsTr("Font size: ") + tro.emptyStr + page.fontSize
        }

        HorizontalSlider {
            id: fontSlider
            objectName: "fontSlider"
            width: parent.width
            minVal: page.minFontSize
            maxVal: page.maxFontSize
            onNewValue: page.sliderMoved(true, value)
        }

        Text {
            objectName: "soundLevelText"
            font.pixelSize: 20
            color: uiSkin.generalFontColor
            text: qsTr("Sound level: ") + tro.emptyStr + page.soundLevel
        }

        HorizontalSlider {
            id: soundSlider
            objectName: "soundSlider"
            width: parent.width
            minVal: page.minSoundLevel
            maxVal: page.maxSoundLevel
            marks: 8
            onNewValue: page.sliderMoved(false, value)
        }
    }

    AcceptCancelItem {
        objectName: "acceptCancel"
        anchors { bottom: parent.bottom; bottomMargin: 40; horizontalCenter: parent.horizontalCenter }
        enabled: page.itemModified
        onUserAccepted: page.accept()
        onUserCancelled: page.reload()
    }
}
