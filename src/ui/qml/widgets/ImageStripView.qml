pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// A card's images side by side, scrolling sideways: on a run's card to look at, in the editor
// with a delete mark on each. `sources` holds one file URL per image, as ImageSources gives
// them; an empty entry (a missing or unsafe file) or a file that cannot be read keeps its place
// as a loader box. Each image is read from its file every time its cell is made.
ListView {
    id: root

    property list<string> sources
    // A function taking the image's index, or null: then the cells have no delete mark.
    property var deleteAction: null
    // The widest an image is shown, as a multiple of the strip's height; 0 for no limit.
    property real widestRatio: 0
    // The loader box's colour, or null for the loader's own.
    property var loaderColor: null
    property bool showsScrollBar: true

    readonly property bool _canDelete: typeof deleteAction === "function"

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    model: root.sources
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.horizontal: ScrollBar { policy: root.showsScrollBar ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    delegate: Item {
        id: cell

        required property string modelData
        required property int index

        objectName: "imageCell" + index
        height: ListView.view.height
        width: picture.status === Image.Ready ? picture.paintedWidth : 160
        clip: true

        Image {
            id: picture
            objectName: "image"
            height: parent.height
            width: root.widestRatio > 0 ? Math.min(implicitWidth, root.widestRatio * height) : implicitWidth
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            asynchronous: true
            // Always from the file, never kept in a cache: a card's image may have been
            // replaced under the same name.
            cache: false
            source: cell.modelData
            // Decoded at the strip's height.
            sourceSize.height: height
            visible: status === Image.Ready
        }

        StaticLoader {
            objectName: "imageLoader"
            width: 160
            height: parent.height
            visible: picture.status !== Image.Ready

            Binding on color {
                when: root.loaderColor !== null
                value: root.loaderColor
            }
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
