import QtQuick
import Rembrix

// Shakes its child (a text field) sideways to say that an input was refused: two swings of
// 1 % of the child's width to the right and back, 480 ms in all.
Item {
    id: root

    default property Item child
    property bool shouldShake: false
    readonly property bool shaking: stop.running

    // 0 at rest, 1 at the far right of a swing.
    property real _progress: 0

    implicitWidth: child ? child.implicitWidth : 0
    implicitHeight: child ? child.implicitHeight : 0

    function shake() {
        // Starts once the frame being built has been drawn.
        Qt.callLater(root._start)
    }

    function _start() {
        swing.restart()
        stop.restart()
    }

    onShouldShakeChanged: if (shouldShake) shake()

    Item {
        id: holder
        objectName: "holder"
        x: root._progress * 0.01 * width
        width: root.width
        height: root.height
        children: root.child ? [root.child] : []
    }

    SequentialAnimation {
        id: swing
        loops: Animation.Infinite
        NumberAnimation { target: root; property: "_progress"; from: 0; to: 1; duration: Theme.shakeSwingDuration }
        NumberAnimation { target: root; property: "_progress"; from: 1; to: 0; duration: Theme.shakeSwingDuration }
    }

    Timer {
        id: stop
        interval: Theme.shakeDuration
        onTriggered: {
            swing.stop()
            root._progress = 0
        }
    }
}
