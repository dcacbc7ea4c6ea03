import QtQuick
import QtQuick.Window
import Rembrix

// One of our SVG drawings at a square size, in one colour.
Image {
    id: root

    required property string name
    property int size: 16
    property color color: Theme.dark

    width: size
    height: size
    source: Theme.icon(name, color)
    sourceSize: Qt.size(size * Screen.devicePixelRatio * 2, size * Screen.devicePixelRatio * 2)
    fillMode: Image.PreserveAspectFit
    opacity: color.a
    smooth: true
}
