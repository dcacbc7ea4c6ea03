import QtQuick
import Rembrix

// Tells what failed; a single "了解" closes it, with the keys on it from the start.
RXDialog {
    id: root

    property string message
    property string acknowledgeText

    contentBoxWidth: 100
    contentBoxHeight: 80

    onClosed: presenter.dialogClosed(request)
    onOpened: acknowledge.forceActiveFocus(Qt.TabFocusReason)

    Text {
        objectName: "dialogMessage"
        anchors.fill: parent
        text: root.message
        font: Theme.bodyMedium
        color: Theme.background
        horizontalAlignment: Text.AlignJustify
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }

    actions: Item {
        width: parent.width
        height: acknowledge.height

        RXButton {
            id: acknowledge
            objectName: "acknowledgeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            label: root.acknowledgeText
            onPressed: root.close()
        }
    }
}
