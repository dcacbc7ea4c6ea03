pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// A card's images in a horizontally scrolling strip, to look at only. `sources` holds one file
// URL per image; an empty entry (a missing file) keeps its place as a loader box.
ListView {
    id: root

    property list<string> sources

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    model: root.sources
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

    delegate: Item {
        id: cell

        required property string modelData
        required property int index

        objectName: "imageCell"
        height: ListView.view.height
        width: picture.status === Image.Ready ? picture.paintedWidth : 160
        clip: true

        Image {
            id: picture
            objectName: "image"
            height: parent.height
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            // Always from the file: a card's image may have been replaced under the same name.
            cache: false
            source: cell.modelData
            sourceSize.height: height
            visible: status === Image.Ready
        }

        StaticLoader {
            anchors.fill: parent
            visible: picture.status !== Image.Ready
        }
    }
}
