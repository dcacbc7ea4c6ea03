import QtQuick
import Rembrix

// The loading indicator: a pulsing logo on a faint white panel that fills its space.
Rectangle {
    id: root

    property real _progress: 0

    color: Qt.rgba(1, 1, 1, 0.3)  // white at 30 %, over whatever page is below
    radius: Theme.radius

    // A running animation keeps the window drawing every frame: only while it can be seen.
    NumberAnimation on _progress {
        running: root.visible
        from: 0
        to: 1
        duration: Theme.loaderCycleDuration
        loops: Animation.Infinite
    }

    LoadingSpinner {
        objectName: "spinner"
        anchors.centerIn: parent
        value: root._progress
    }
}
