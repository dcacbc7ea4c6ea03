import QtQuick
import Rembrix

// The expected answer after a miss, exactly as the card stores it, under a "正解は" label that
// sits on the frame's top edge.
Item {
    id: root

    property string answerText

    implicitHeight: frame.height + label.height / 2

    Rectangle {
        id: frame
        y: label.height / 2
        width: root.width
        height: answer.implicitHeight + 20 + label.height / 2
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.accent
        border.width: 2

        Text {
            id: answer
            objectName: "answerViewText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
            text: root.answerText
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: Theme.accent
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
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
