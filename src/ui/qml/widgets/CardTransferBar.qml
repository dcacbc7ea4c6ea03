import QtQuick
import QtQuick.Templates as T
import Rembrix

// Under the list of tests: bringing cards in from a file, taking the selected test out, and
// putting a backup copy in place of the library. The file pickers, the import's choices and
// the list of copies are built only when used.
Rectangle {
    id: root

    property alias appState: importModel.appState
    property alias alerts: importModel.alerts
    property bool canExport: false

    objectName: "cardTransferBar"
    implicitHeight: buttons.implicitHeight + 20
    radius: Theme.radius
    color: Theme.accent

    CardImportModel {
        id: importModel
        objectName: "cardImportModel"
    }

    CardExportModel {
        id: exportModel
        objectName: "cardExportModel"
        appState: importModel.appState
        alerts: importModel.alerts
    }

    Column {
        id: buttons
        anchors.centerIn: parent
        spacing: 8

        RXButton {
            objectName: "importButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "ファイルから読み込む…"
            isEnabled: importModel.canStart
            onPressed: openDialog.active = true
        }

        RXButton {
            objectName: "pasteButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "貼り付けて読み込む"
            isEnabled: importModel.canStart
            onPressed: importModel.pasteFromClipboard()
        }

        RXButton {
            objectName: "exportButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "書き出す…"
            isEnabled: root.canExport && !exportModel.busy
            onPressed: saveDialog.active = true
        }

        RXButton {
            objectName: "restoreBackupButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "バックアップから戻す…"
            isEnabled: !restoreDialog.item && importModel.status === CardImportModel.Idle
            onPressed: restoreDialog.setSource(Qt.resolvedUrl("../dialogs/BackupRestoreDialog.qml"),
                                               { appState: root.appState, alerts: root.alerts })
        }
    }

    LoadingSpinner {
        objectName: "transferBusy"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        visible: importModel.status === CardImportModel.Reading || exportModel.busy
    }

    // Where the cards went, at the foot of the window as a failed backup is told; it goes after
    // a while or when clicked, and takes no focus from what the user does next.
    T.Popup {
        id: exportNotice
        objectName: "exportNotice"
        parent: T.Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 20 : 0
        width: parent ? Math.min(parent.width - 40, noticeText.implicitWidth + 40) : 600
        implicitHeight: contentHeight + topPadding + bottomPadding
        padding: 10
        modal: false
        focus: false
        closePolicy: T.Popup.NoAutoClose
        visible: exportModel.notice !== ""

        background: Rectangle {
            radius: Theme.radius
            color: Theme.dark
        }

        contentItem: Text {
            id: noticeText
            objectName: "exportNoticeText"
            text: exportModel.notice
            font: Theme.bodyMedium
            color: Theme.background
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter

            MouseArea {
                anchors.fill: parent
                onClicked: exportModel.dismissNotice()
            }
        }

        Timer {
            running: exportNotice.visible
            interval: 8000
            onTriggered: exportModel.dismissNotice()
        }
    }

    Loader {
        id: openDialog
        objectName: "cardOpenDialogLoader"
        active: false
        source: Qt.resolvedUrl("../dialogs/CardOpenDialog.qml")
        onLoaded: item.open()

        Connections {
            target: openDialog.item
            ignoreUnknownSignals: true
            // The dialog goes once its signal has returned.
            function onAccepted() {
                importModel.openFile(openDialog.item.selectedFile)
                Qt.callLater(() => openDialog.active = false)
            }
            function onRejected() { Qt.callLater(() => openDialog.active = false) }
        }
    }

    Loader {
        id: saveDialog
        objectName: "cardSaveDialogLoader"
        active: false
        source: Qt.resolvedUrl("../dialogs/CardSaveDialog.qml")
        onLoaded: {
            item.nameFilters = exportModel.nameFilters
            item.currentFolder = exportModel.suggestedFolder
            item.selectedFile = exportModel.suggestedFile
            item.open()
        }

        Connections {
            target: saveDialog.item
            ignoreUnknownSignals: true
            function onAccepted() {
                exportModel.exportTo(saveDialog.item.selectedFile, saveDialog.item.selectedNameFilter.index)
                Qt.callLater(() => saveDialog.active = false)
            }
            function onRejected() { Qt.callLater(() => saveDialog.active = false) }
        }
    }

    Loader {
        id: restoreDialog
        objectName: "backupRestoreDialogLoader"
        onLoaded: item.open()

        Connections {
            target: restoreDialog.item
            ignoreUnknownSignals: true
            function onClosed() { Qt.callLater(() => restoreDialog.source = "") }
        }
    }

    // Made with the model it shows, so that the dialog never exists without it; from the moment
    // the file is read, so that the reading can be cancelled.
    Loader {
        id: importDialog
        objectName: "cardImportDialogLoader"
        onLoaded: item.open()

        Connections {
            target: importModel
            function onStatusChanged() {
                const showing = importModel.status !== CardImportModel.Idle
                if (showing && !importDialog.item)
                    importDialog.setSource(Qt.resolvedUrl("../dialogs/CardImportDialog.qml"), { model: importModel })
                else if (!showing)
                    importDialog.source = ""
            }
        }
    }
}
