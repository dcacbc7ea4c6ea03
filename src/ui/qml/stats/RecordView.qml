import QtQuick
import Rembrix

// One stored run: when it was taken, and its right answers over all its cards.
Item {
    id: root

    property string date
    property string count

    implicitHeight: Math.max(dateText.implicitHeight, countText.implicitHeight) + 4

    Text {
        id: dateText
        objectName: "recordDate"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: root.date
        font: Theme.bodySmall
        color: Theme.bodySmallColor
    }

    Text {
        id: countText
        objectName: "recordCount"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.count
        font: Theme.bodySmall
        color: Theme.bodySmallColor
        horizontalAlignment: Text.AlignRight
    }
}
