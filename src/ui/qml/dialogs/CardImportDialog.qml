pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Rembrix

// The choices of an import over the whole window: where the cards go, which columns hold the
// question and the answer, and the first rows as they would become cards. Escape cancels it
// while nothing is being written.
T.Popup {
    id: root

    required property CardImportModel model

    objectName: "cardImportDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: root.model.status === CardImportModel.Choosing ? T.Popup.CloseOnEscape : T.Popup.NoAutoClose
    // Closed by Escape: the same as "キャンセル".
    onClosed: if (root.model.status === CardImportModel.Choosing) root.model.cancel()
    padding: 24
    width: 520

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)  // the usual scrim under an alert dialog
    }

    background: Rectangle {
        color: Theme.accent
        radius: Theme.dialogRadius
    }

    contentItem: Column {
        spacing: 14

        Text {
            width: parent.width
            text: "ファイルから読み込む"
            font: Theme.displaySmall
            color: Theme.background
            horizontalAlignment: Text.AlignHCenter
        }

        Row {
            spacing: 10
            visible: root.model.selectedTitle !== ""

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
            width: parent.width
            height: titleField.implicitHeight
            visible: !root.model.intoSelected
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
            width: parent.width
            height: preview.implicitHeight + 16
            radius: Theme.radius
            color: Theme.pale

            Column {
                id: preview
                objectName: "importPreview"
                x: 10
                y: 8
                width: parent.width - 20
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

        Item {
            width: parent.width
            height: Math.max(buttons.height, busy.height)

            Row {
                id: busy
                visible: root.model.status === CardImportModel.Importing
                spacing: 8

                LoadingSpinner {
                    objectName: "importBusy"
                    width: 20
                    height: 20
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "読み込み中…"
                    font: Theme.bodyMedium
                    color: Theme.background
                }
            }

            Row {
                id: buttons
                anchors.right: parent.right
                spacing: 10

                RXButton {
                    objectName: "importCancelButton"
                    label: "キャンセル"
                    isEnabled: root.model.status === CardImportModel.Choosing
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
}
