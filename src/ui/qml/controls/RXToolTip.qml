import QtQuick
import QtQuick.Templates as T
import Rembrix

// The program's tool tip: pale text on the dark ink, centred under its control.
T.ToolTip {
    id: root

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height + 6 : 0
    delay: 500
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    closePolicy: T.Popup.NoAutoClose
    font: Theme.bodySmall

    contentItem: Text {
        text: root.text
        font: root.font
        color: Theme.background
    }

    background: Rectangle {
        color: Theme.dark
        radius: Theme.radius / 2
    }
}
