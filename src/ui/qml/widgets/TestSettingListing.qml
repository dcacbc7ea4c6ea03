import QtQuick
import Rembrix

// One row of the settings page: its label on the left, its control at the right end.
Rectangle {
    id: root

    property string label
    property Item control: null

    implicitHeight: 80
    color: Theme.pale
    radius: Theme.radius

    Text {
        objectName: "settingLabel"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: slot.x - x - 20
        text: root.label
        font: Theme.bodyMedium
        color: Theme.dark
        elide: Text.ElideRight
    }

    Item {
        id: slot
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: root.control ? root.control.width : 0
        height: root.control ? root.control.height : 0
        children: root.control ? [root.control] : []
    }
}
