import QtQuick
import QtQuick.Templates as T
import Rembrix

// An on/off switch: an accent track when on, a charcoal knob when off.
T.Switch {
    id: root

    implicitWidth: 52
    implicitHeight: 32
    padding: 0

    indicator: Rectangle {
        FocusRing {
            target: root
            radius: height / 2
        }

        width: root.width
        height: root.height
        radius: height / 2
        color: root.checked ? Theme.accent : Theme.pale
        border.width: 2
        border.color: root.checked ? Theme.accent : Theme.dark

        Rectangle {
            objectName: "knob"
            readonly property real size: root.checked ? 24 : 16
            width: size
            height: size
            radius: size / 2
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 4 : 8
            color: root.checked ? Theme.background : Theme.dark

            Behavior on x { NumberAnimation { duration: Theme.buttonFadeDuration } }
        }
    }
}
