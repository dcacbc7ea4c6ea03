import QtQuick
import Rembrix

// A question with "キャンセル" and a confirm button; only the two buttons close it. The keys
// start on "キャンセル", so that an Enter never confirms by accident.
RXDialog {
    id: root

    property string description
    property string confirmText
    property string cancelText
    property bool _confirmed: false

    contentBoxWidth: 80
    contentBoxHeight: 60

    onClosed: presenter.confirmationClosed(request, _confirmed)
    onOpened: cancel.forceActiveFocus(Qt.TabFocusReason)

    Text {
        objectName: "description"
        anchors.fill: parent
        text: root.description
        font: Theme.bodyMedium
        color: Theme.background
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }

    actions: Row {
        width: parent.width
        spacing: 10

        RXButton {
            id: cancel
            objectName: "cancelButton"
            width: (parent.width - parent.spacing) / 2
            label: root.cancelText
            onPressed: root.close()
        }

        RXButton {
            objectName: "confirmButton"
            width: (parent.width - parent.spacing) / 2
            label: root.confirmText
            onPressed: {
                root._confirmed = true
                root.close()
            }
        }
    }
}
