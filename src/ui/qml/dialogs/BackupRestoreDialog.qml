pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Rembrix

// The copies of the library over the whole window, newest first, each with what it holds and
// a button that puts it in place of the library once the user has confirmed. Escape closes
// it, except while a copy is being put in place.
T.Popup {
    id: root

    property alias appState: restoreModel.appState
    property alias alerts: restoreModel.alerts

    objectName: "backupRestoreDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: restoreModel.status === BackupRestoreModel.Restoring ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)
    padding: 24
    width: 520
    // A popup's own size does not follow its content: without these it would be centred as if
    // it had no height, and run off the foot of a small window.
    implicitHeight: contentHeight + topPadding + bottomPadding
    height: parent ? Math.min(implicitHeight, parent.height - 2 * 16) : implicitHeight

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)  // the usual scrim under an alert dialog
    }

    background: Rectangle {
        color: Theme.accent
        radius: Theme.dialogRadius
    }

    BackupRestoreModel {
        id: restoreModel
        objectName: "backupRestoreModel"
        onFinished: (restored) => { if (restored) root.close() }
    }

    contentItem: ColumnLayout {
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: "バックアップから戻す"
            font: Theme.displaySmall
            color: Theme.background
            horizontalAlignment: Text.AlignHCenter
        }

        Text {
            objectName: "restoreEditingNote"
            Layout.fillWidth: true
            visible: restoreModel.editing
            text: "編集中の内容を保存するか破棄してから戻してください。"
            font: Theme.bodyMedium
            color: Theme.background
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "noBackupsText"
            Layout.fillWidth: true
            visible: restoreModel.status === BackupRestoreModel.Ready && restoreModel.copies.length === 0
            text: "バックアップはまだありません。"
            font: Theme.bodyMedium
            color: Theme.background
        }

        LoadingSpinner {
            objectName: "backupsLoading"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: restoreModel.status === BackupRestoreModel.Loading
        }

        ListView {
            id: list
            objectName: "backupList"
            Accessible.role: Accessible.List
            Accessible.name: "バックアップ一覧"
            Layout.fillWidth: true
            // Up to five rows, fewer where the window is small; the rest scroll.
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            Layout.minimumHeight: Math.min(contentHeight, 56)
            clip: true
            spacing: 6
            model: restoreModel.copies

            delegate: Rectangle {
                id: copyRow

                required property int index
                required property var modelData

                objectName: "backupRow" + index
                width: list.width
                height: 56
                radius: Theme.radius
                color: Theme.pale

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.right: restoreButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Row {
                        width: parent.width
                        spacing: 8

                        Text {
                            id: date
                            objectName: "backupDate"
                            text: copyRow.modelData.dateText
                            font: Theme.bodyLarge
                            color: Theme.dark
                        }

                        Text {
                            objectName: "backupReason"
                            anchors.baseline: date.baseline
                            width: parent.width - date.width - parent.spacing
                            text: copyRow.modelData.reasonText
                            font: Theme.bodySmall
                            color: Theme.dark
                            elide: Text.ElideRight
                        }
                    }

                    Text {
                        objectName: "backupCounts"
                        text: copyRow.modelData.countsText
                        font: Theme.bodySmall
                        color: Theme.dark
                    }
                }

                RXButton {
                    id: restoreButton
                    objectName: "restoreCopyButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    label: "戻す"
                    isEnabled: copyRow.modelData.restorable && !restoreModel.editing
                               && restoreModel.status === BackupRestoreModel.Ready
                    onPressed: restoreModel.restore(copyRow.index)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(closeButton.height, busy.height)

            Row {
                id: busy
                visible: restoreModel.status === BackupRestoreModel.Restoring
                spacing: 8

                LoadingSpinner {
                    objectName: "restoreBusy"
                    width: 20
                    height: 20
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "戻しています…"
                    font: Theme.bodyMedium
                    color: Theme.background
                }
            }

            RXButton {
                id: closeButton
                objectName: "restoreCloseButton"
                anchors.right: parent.right
                label: "閉じる"
                isEnabled: restoreModel.status !== BackupRestoreModel.Restoring
                onPressed: root.close()
            }
        }
    }
}
