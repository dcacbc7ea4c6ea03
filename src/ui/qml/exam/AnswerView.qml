import QtQuick
import QtQuick.Layouts
import Rembrix

// The expected answer after a miss, exactly as the card stores it, under a "正解は" label that
// sits on the frame's top edge. Below it, the last wrong answer and the accepted answer nearest
// to it, with the characters where they differ marked.
Item {
    id: root

    property string answerText
    property string typedText
    property var typedPieces: []
    property var nearestPieces: []

    implicitHeight: frame.height + label.height / 2

    Rectangle {
        id: frame
        y: label.height / 2
        width: root.width
        height: content.implicitHeight + 20 + label.height / 2
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.accent
        border.width: 2

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
            spacing: 10

            Text {
                id: answer
                objectName: "answerViewText"
                width: parent.width
                text: root.answerText
                textFormat: Text.PlainText
                font: Theme.bodyMedium
                color: Theme.accent
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            GridLayout {
                objectName: "answerComparison"
                width: parent.width
                columns: 2
                columnSpacing: 10
                rowSpacing: 5

                Text {
                    Layout.alignment: Qt.AlignTop
                    text: "あなたの答え"
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }

                MarkedText {
                    objectName: "typedAnswer"
                    Layout.fillWidth: true
                    visible: root.typedText !== ""
                    pieces: root.typedPieces
                }

                Text {
                    objectName: "typedNothing"
                    Layout.fillWidth: true
                    visible: root.typedText === ""
                    text: "（空欄）"
                    font: Theme.bodyMedium
                    color: Theme.bodyMediumColor
                }

                Text {
                    Layout.alignment: Qt.AlignTop
                    text: "最も近い正解"
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }

                MarkedText {
                    objectName: "nearestAnswer"
                    Layout.fillWidth: true
                    pieces: root.nearestPieces
                }
            }
        }
    }

    Rectangle {
        id: label
        anchors.horizontalCenter: parent.horizontalCenter
        width: caption.implicitWidth + 40
        height: caption.implicitHeight + 10
        color: Theme.pale

        Text {
            id: caption
            anchors.centerIn: parent
            text: "正解は"
            font: Theme.bodyMedium
            color: Theme.accent
        }
    }
}
