import QtQuick
import Rembrix

// The keyboard's mark: a frame in the dark ink around the control it sits in, with a pale
// edge inside so that it reads on the accent surfaces too. Shown only while the keyboard
// brought the focus to `target` (see KeyboardFocus), never after a click. Without a target
// the condition alone decides, for rows that share their list's KeyboardFocus.
Rectangle {
    id: root

    property Item target: parent
    // A further condition, such as being the row a list's keys are on.
    property bool condition: true
    property real offset: 3
    readonly property bool shown: (target ? watcher.shown : true) && condition

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -offset
    radius: Theme.radius
    color: "transparent"
    border.width: 2
    border.color: Theme.dark
    visible: shown
    z: 100
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        anchors.margins: parent.border.width
        radius: Math.max(0, parent.radius - parent.border.width)
        color: "transparent"
        border.width: 1
        border.color: Theme.background
    }

    KeyboardFocus {
        id: watcher
        target: root.target
    }
}
