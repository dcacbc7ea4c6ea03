pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Rembrix

// The cards missed in a run: each question with its answer and the first wrong answer typed
// for it, and a button that runs them again.
ColumnLayout {
    id: root

    // Maps {question, answer, typed}.
    property var cards: []

    signal repeatRequested()

    spacing: 20

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: Theme.radius
        color: Theme.pale

        Text {
            id: heading
            objectName: "missedHeading"
            x: 20
            y: 15
            text: "間違えた問題"
            font: Theme.displaySmall
            color: Theme.displaySmallColor
        }

        ListView {
            objectName: "missedList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: heading.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 20
            anchors.topMargin: 10
            clip: true
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: root.cards

            delegate: ColumnLayout {
                id: line
                required property var modelData
                objectName: "missedCard"
                width: ListView.view.width
                spacing: 2

                Text {
                    objectName: "missedQuestion"
                    Layout.fillWidth: true
                    text: line.modelData.question
                    textFormat: Text.PlainText
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.bold: true
                    color: Theme.dark
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "missedAnswer"
                    Layout.fillWidth: true
                    text: line.modelData.answer
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium
                    color: Theme.accent
                    wrapMode: Text.Wrap
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: "あなたの答え"
                        font: Theme.bodySmall
                        color: Theme.bodySmallColor
                    }

                    Text {
                        objectName: "missedTyped"
                        Layout.fillWidth: true
                        text: line.modelData.typed === "" ? "（空欄）" : line.modelData.typed
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium
                        color: Theme.dark
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    RXButton {
        objectName: "repeatMissedButton"
        Layout.alignment: Qt.AlignHCenter
        label: "間違えた問題をもう一度"
        onPressed: root.repeatRequested()
    }
}
