import QtQuick
import Rembrix

// The logo, breathing with the value it follows: full size at 0 and 1, 80 % at 0.5.
Item {
    id: root

    property real value: 0
    readonly property real logoScale: 0.8 + 0.4 * Math.abs(0.5 - value)

    implicitWidth: 40
    implicitHeight: 40

    Icon {
        objectName: "logo"
        anchors.centerIn: parent
        name: "rembrix_m"
        size: 12
        scale: root.logoScale
    }
}
