import QtQuick
import Rembrix

// The delete and add-image buttons beside a card while its test is being edited. Without an
// image action the image button is drawn faded and ignores taps.
Row {
    id: root

    property var deleteAction: null
    property var selectImageAction: null
    readonly property Item deleteButton: deleteCardButton
    readonly property bool _canSelectImage: typeof selectImageAction === "function"

    spacing: 5

    ScaleButton {
        id: deleteCardButton
        objectName: "deleteButton"
        text: "問題を削除"
        onPressed: if (typeof root.deleteAction === "function") root.deleteAction()

        Rectangle {
            width: 24
            height: 24
            radius: 12
            color: Theme.accent

            Icon {
                anchors.centerIn: parent
                name: "delete-outline"
                size: 14
                color: Theme.background
            }
        }
    }

    ScaleButton {
        objectName: "imageButton"
        text: "画像を追加"
        isEnabled: root._canSelectImage
        onPressed: root.selectImageAction()

        Rectangle {
            readonly property color ink: root._canSelectImage ? Theme.accent : Theme.withAlpha(Theme.dark, 0.5)

            width: 24
            height: 24
            radius: 12
            color: Theme.background
            border.width: 2
            border.color: ink

            Icon {
                anchors.centerIn: parent
                name: "image-outline"
                size: 14
                color: parent.ink
            }
        }
    }
}
