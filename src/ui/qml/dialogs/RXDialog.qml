import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Rembrix

// The frame the three alert dialogs share: a modal accent box over the whole window with a
// centred title, a content box of fixed height and one row of actions.
T.Popup {
    id: root

    required property PopupAlertPresenter presenter
    required property int request
    property string title
    // Smallest width of the content box; like any alert dialog's column it stretches to the
    // dialog's inner width.
    property real contentBoxWidth: 0
    property real contentBoxHeight: 0
    default property alias content: contentBox.data
    property alias actions: actionRow.data

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.NoAutoClose
    padding: 24

    implicitWidth: Math.min(560, Math.max(280, leftPadding + rightPadding
                                          + Math.max(heading.implicitWidth, contentBoxWidth)))
    implicitHeight: topPadding + bottomPadding + column.implicitHeight

    onClosed: destroy()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)  // the usual scrim under an alert dialog
    }

    background: Rectangle {
        color: Theme.accent
        radius: Theme.dialogRadius
    }

    contentItem: Column {
        id: column
        spacing: 0

        Text {
            id: heading
            objectName: "dialogTitle"
            width: parent.width
            bottomPadding: 16
            text: root.title
            font: Theme.displaySmall
            color: Theme.background
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Item {
            id: contentBox
            objectName: "contentBox"
            width: Math.max(root.contentBoxWidth, parent.width)
            height: root.contentBoxHeight
            clip: true
        }

        Item {
            width: parent.width
            height: 24
        }

        Item {
            id: actionRow
            objectName: "actions"
            width: parent.width
            height: childrenRect.height
        }
    }
}
