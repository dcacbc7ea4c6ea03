import QtQuick
import Rembrix

// An icon button that dips to 80 % and springs back on every press. Its text is what screen
// readers say and its tool tip shows, with the shortcut that does the same, if any.
Item {
    id: root

    default property Item child
    property bool isEnabled: true
    property string text
    // The key sequence as shown to the user, e.g. "Ctrl+N".
    property string shortcut
    readonly property string toolTipText: shortcut === "" ? text : text + " (" + shortcut + ")"

    // The dip's clock, 0 to 1; the scale goes 1.0 -> 0.8 over the first half and back.
    property real _progress: 0
    readonly property real _scale: _progress <= 0.5 ? 1 - 0.4 * _progress : 0.6 + 0.4 * _progress

    signal pressed()

    implicitWidth: child ? child.width : 0
    implicitHeight: child ? child.height : 0
    // Leaves the Tab loop once disabled, but only after it has lost the focus: the focused item
    // cannot be taken out of the loop (Qt refuses and warns).
    activeFocusOnTab: isEnabled || activeFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: shortcut
    Accessible.focusable: true
    Accessible.onPressAction: root._activate()

    function _press() {
        dip.restart()
    }

    // A disabled button ignores keys as it ignores clicks, even while it still has focus.
    function _activate() {
        if (!root.isEnabled)
            return
        root._press()
        root.pressed()
    }

    // Space only: Enter stays with the page (a paused run must not resume on a stray Enter).
    Keys.onSpacePressed: root._activate()

    Item {
        id: holder
        objectName: "holder"
        anchors.centerIn: parent
        width: root.child ? root.child.width : 0
        height: root.child ? root.child.height : 0
        scale: root._scale
        children: root.child ? [root.child] : []
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.isEnabled
        hoverEnabled: root.toolTipText !== ""
        onPressed: root._press()
        onClicked: root.pressed()
    }

    FocusRing {
        id: ring
        target: root
    }

    RXToolTip {
        objectName: "toolTip"
        text: root.toolTipText
        visible: text !== "" && (mouse.containsMouse || ring.shown)
    }

    NumberAnimation {
        id: dip
        target: root
        property: "_progress"
        from: 0
        to: 1
        duration: Theme.scaleDipDuration
    }
}
