pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rembrix

// The choices of an import over the whole window: where the cards go, which columns hold the
// question and the answer, and the first rows as they would become cards. In the smallest
// window the rows scroll inside the dialog, so that its buttons stay in sight; while the cards
// are written a bar shows how many are done. While the file is read it says so, and
// "キャンセル" (or Escape) stops the reading; while the cards are written "キャンセル" stops the
// write, and nothing of it stays.
T.Popup {
    id: root

    required property CardImportModel model
    readonly property bool reading: root.model.status === CardImportModel.Reading

    objectName: "cardImportDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: root.model.status === CardImportModel.Choosing || root.reading ? T.Popup.CloseOnEscape
                                                                                 : T.Popup.NoAutoClose
    // Closed by Escape: the same as "キャンセル".
    onClosed: if (root.model.status === CardImportModel.Choosing || root.reading) root.model.cancel()
    padding: 24
    width: 520
    // A popup's own size does not follow its content: without these it would be centred as if
    // it had no height, and run off the foot of a small window.
    implicitHeight: contentHeight + topPadding + bottomPadding
    height: parent ? Math.min(implicitHeight, parent.height - 2 * 16) : implicitHeight

    // The keys start on the name once the file has been read, as when the dialog opens on it.
    Connections {
        target: root.model
        function onStatusChanged() {
            if (root.model.status === CardImportModel.Choosing)
                titleField.forceActiveFocus()
        }
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)  // the usual scrim under an alert dialog
    }

    background: Rectangle {
        color: Theme.accent
        radius: Theme.dialogRadius
    }

    contentItem: ColumnLayout {
        objectName: "importDialogContent"
        spacing: 14

        Text {
            Layout.fillWidth: true
            text: "ファイルから読み込む"
            font: Theme.displaySmall
            color: Theme.background
            horizontalAlignment: Text.AlignHCenter
        }

        Text {
            objectName: "importReadingText"
            Layout.fillWidth: true
            visible: root.reading
            text: "読んでいます…"
            font: Theme.bodyMedium
            color: Theme.background
        }

        Row {
            spacing: 10
            visible: root.model.selectedTitle !== "" && !root.reading

            RXSwitch {
                objectName: "intoSelectedSwitch"
                Accessible.name: "選択中のテストに追加する"
                checked: root.model.intoSelected
                onToggled: root.model.intoSelected = checked
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: 400
                text: "選択中のテスト「" + root.model.selectedTitle + "」に追加する"
                font: Theme.bodyMedium
                color: Theme.background
                elide: Text.ElideRight
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: titleField.implicitHeight
            visible: !root.model.intoSelected && !root.reading
            radius: Theme.radius
            color: Theme.background

            RXTextField {
                id: titleField
                objectName: "importTitleField"
                anchors.fill: parent
                hint: "新しいテストの名前"
                text: root.model.title
                focus: true
                onTextEdited: root.model.title = text
            }
        }

        Row {
            spacing: 10
            visible: root.model.isDelimited

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "問題"
                font: Theme.bodyMedium
                color: Theme.background
            }

            ComboBox {
                objectName: "questionColumnBox"
                Accessible.name: "問題の列"
                width: 110
                model: root.model.columnNames
                currentIndex: root.model.questionColumn
                onActivated: (index) => root.model.questionColumn = index
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "答え"
                font: Theme.bodyMedium
                color: Theme.background
            }

            ComboBox {
                objectName: "answerColumnBox"
                Accessible.name: "答えの列"
                width: 110
                model: root.model.columnNames
                currentIndex: root.model.answerColumn
                onActivated: (index) => root.model.answerColumn = index
            }
        }

        Row {
            spacing: 10
            visible: root.model.isDelimited

            RXSwitch {
                objectName: "headerSwitch"
                Accessible.name: "1 行目は見出し"
                checked: root.model.firstRowIsHeader
                onToggled: root.model.firstRowIsHeader = checked
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "1 行目は見出し"
                font: Theme.bodyMedium
                color: Theme.background
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.reading
            Layout.preferredHeight: preview.implicitHeight + 16
            Layout.minimumHeight: Math.min(Layout.preferredHeight, 48)
            radius: Theme.radius
            color: Theme.pale

            Flickable {
                id: previewScroll
                objectName: "importPreviewScroll"
                anchors.fill: parent
                anchors.margins: 8
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                contentHeight: preview.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: preview
                    objectName: "importPreview"
                    width: previewScroll.width
                    spacing: 4

                    Repeater {
                        model: root.model.previewRows

                        Row {
                            id: previewRow

                            required property int index
                            required property var modelData

                            objectName: "previewRow" + index
                            spacing: 10

                            Text {
                                objectName: "previewQuestion"
                                width: (preview.width - 10) / 2
                                text: previewRow.modelData[0]
                                font: Theme.bodyMedium
                                color: Theme.dark
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }

                            Text {
                                objectName: "previewAnswer"
                                width: (preview.width - 10) / 2
                                text: previewRow.modelData[1]
                                font: Theme.bodyMedium
                                color: Theme.dark
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "importDroppedPictures"
            Layout.fillWidth: true
            visible: text !== "" && root.model.status === CardImportModel.Choosing
            text: root.model.droppedPicturesText
            font: Theme.bodyMedium
            color: Theme.background
            wrapMode: Text.Wrap
        }

        Column {
            objectName: "importProgress"
            Layout.fillWidth: true
            visible: root.model.status === CardImportModel.Importing
            spacing: 6

            Text {
                objectName: "importProgressText"
                text: root.model.progressText
                font: Theme.bodyMedium
                color: Theme.background
            }

            Rectangle {
                width: parent.width
                height: 6
                radius: 3
                color: Theme.pale

                Rectangle {
                    objectName: "importProgressBar"
                    width: parent.width * root.model.progress
                    height: parent.height
                    radius: parent.radius
                    color: Theme.background
                }
            }
        }

        Row {
            id: buttons
            Layout.alignment: Qt.AlignRight
            spacing: 10

            RXButton {
                objectName: "importCancelButton"
                label: "キャンセル"
                isEnabled: root.model.canCancel
                onPressed: root.model.cancel()
            }

            RXButton {
                objectName: "importAcceptButton"
                label: "読み込む"
                isEnabled: root.model.canImport
                onPressed: root.model.accept()
            }
        }
    }
}
