pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// A card's images side by side, scrolling sideways. Each image is read from its file every
// time its cell is made; a file that is missing or unreadable shows the loader box instead.
ListView {
    id: root

    // Image names of the card, and the folder that holds their files.
    property var images: []
    property string directory
    // A function taking the image's index, or null: then the cells have no delete mark.
    property var deleteAction: null

    readonly property bool _canDelete: typeof deleteAction === "function"

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: images

    delegate: Item {
        id: cell

        required property int index
        required property string modelData

        objectName: "imageCell" + index
        width: picture.status === Image.Ready ? picture.width : 160
        height: root.height
        clip: true

        ImageFile {
            id: file
            directory: root.directory
            name: cell.modelData
        }

        Image {
            id: picture
            objectName: "image"
            height: parent.height
            // A panorama is cut at four times the strip's height.
            width: Math.min(implicitWidth, 4 * height)
            source: file.source
            // Decoded at the strip's height from the file each time, never kept in a cache.
            sourceSize.height: root.height
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            visible: status === Image.Ready
        }

        StaticLoader {
            objectName: "imageLoader"
            width: 160
            height: parent.height
            visible: picture.status !== Image.Ready
            color: Theme.pale
        }

        ScaleButton {
            objectName: "deleteImageButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 5
            visible: root._canDelete
            onPressed: root.deleteAction(cell.index)

            Rectangle {
                width: 22
                height: 22
                radius: 11
                color: Theme.withAlpha(Theme.accent, 0.5)

                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 12
                    color: Theme.accent
                }
            }
        }
    }
}
