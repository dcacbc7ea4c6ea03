pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Rembrix

// The choices of an import over the whole window: where the cards go, which columns hold the
// question and the answer, and the first rows as they would become cards. In the smallest
// window the rows scroll inside the dialog, so that its buttons stay in sight; while the cards
// are written a bar shows how many are done. Escape cancels it while nothing is being
// written.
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

    contentItem: ColumnLayout {
        objectName: "importDialogContent"
        spacing: 14

        Text {
            objectName: "importHeading"
            Layout.fillWidth: true
            text: root.model.heading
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
            Layout.fillWidth: true
            Layout.preferredHeight: titleField.implicitHeight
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

        // A text file's encoding, as detected; another one reads the file again.
        Row {
            spacing: 10
            visible: root.model.encoding !== ""

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "文字コード"
                font: Theme.bodyMedium
                color: Theme.background
            }

            ComboBox {
                id: encodingBox
                objectName: "encodingBox"
                Accessible.name: "文字コード"
                width: 160
                model: root.model.encodings
                currentIndex: root.model.encodings.indexOf(root.model.encoding)
                enabled: root.model.status === CardImportModel.Choosing
                onActivated: (index) => root.model.chooseEncoding(root.model.encodings[index])

                delegate: ItemDelegate {
                    required property int index
                    required property string modelData

                    objectName: "encodingOption" + index
                    width: encodingBox.width
                    text: modelData
                    highlighted: encodingBox.highlightedIndex === index
                }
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

        // Answers whose marks would change what they accept, and the way to keep them as written.
        Text {
            objectName: "marksNote"
            Layout.fillWidth: true
            visible: root.model.markedCount > 0
            text: root.model.marksNote
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.background
        }

        Row {
            spacing: 10
            visible: root.model.markedCount > 0

            RXSwitch {
                objectName: "verbatimSwitch"
                Accessible.name: "書いてあるとおりの答えだけを正解にする"
                checked: root.model.keepVerbatim
                onToggled: root.model.keepVerbatim = checked
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "書いてあるとおりの答えだけを正解にする"
                font: Theme.bodyMedium
                color: Theme.background
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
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

                    // Notes of a package that make no card, by their question.
                    Text {
                        objectName: "skippedHeading"
                        visible: root.model.skippedNotes.length > 0
                        topPadding: 6
                        text: "取り込まないノート: " + root.model.skippedNotes.length + " 件"
                        font: Theme.bodyMedium
                        color: Theme.dark
                    }

                    Repeater {
                        model: root.model.skippedNotes

                        Text {
                            required property int index
                            required property string modelData

                            objectName: "skippedNote" + index
                            width: preview.width
                            text: modelData
                            font: Theme.bodyMedium
                            color: Theme.dark
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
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
