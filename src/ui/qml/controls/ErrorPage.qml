import QtQuick
import Rembrix

// Stands in for content that cannot be shown: a pale panel with a face and what is wrong.
Item {
    id: root

    property string message
    property real margin: 0

    Rectangle {
        anchors.fill: parent
        anchors.margins: root.margin
        color: Theme.pale

        Column {
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 20

            Text {
                objectName: "face"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "└[☉ロ☉]┘"
                font: Theme.displayLarge
                color: Theme.accent
            }

            Text {
                objectName: "message"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.message
                font: Theme.displaySmall
                color: Theme.accent
            }
        }
    }
}
