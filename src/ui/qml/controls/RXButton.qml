import QtQuick
import Rembrix

// The outlined text button of dialogs and menus, drawn on the accent colour. After a tap it
// locks for a moment so that a double click cannot run its action twice.
Item {
    id: root

    property string label
    property bool isEnabled: true
    // The key sequence that does the same, e.g. "Ctrl+R", shown in a tool tip.
    property string shortcut

    property bool _isPressed: false
    property bool _isReady: true

    signal pressed()

    implicitWidth: caption.implicitWidth + 2 * (10 + frame.border.width)
    implicitHeight: caption.implicitHeight + 2 * (5 + frame.border.width)
    // Leaves the Tab loop once disabled, but only after it has lost the focus, as ScaleButton.
    activeFocusOnTab: isEnabled || activeFocus

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: shortcut
    Accessible.focusable: true
    Accessible.onPressAction: root._tap()

    function _tap() {
        if (!root.isEnabled || !root._isReady)
            return
        unlock.lockedAt = Date.now()
        unlock.interval = Theme.buttonLockDuration
        unlock.restart()
        root._isPressed = true
        root._isReady = false
        root.pressed()
    }

    Keys.onSpacePressed: root._tap()
    Keys.onReturnPressed: root._tap()
    Keys.onEnterPressed: root._tap()

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        radius: Theme.radius
        border.width: 2
        border.color: root.isEnabled ? Theme.background : Theme.withAlpha(Theme.dark, 0.3)
        color: root.isEnabled && root._isReady && root._isPressed
               ? Theme.withAlpha(Theme.background, 0.2) : Theme.withAlpha(Theme.background, 0)

        Behavior on color { ColorAnimation { duration: Theme.buttonFadeDuration } }
    }

    Text {
        id: caption
        objectName: "caption"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * (10 + frame.border.width))
        text: root.label
        font: Theme.bodyMedium
        color: root.isEnabled ? Theme.background : Theme.withAlpha(Theme.dark, 0.3)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: root.isEnabled
        hoverEnabled: root.shortcut !== ""
        onPressed: root._isPressed = true
        onReleased: root._isPressed = false
        onCanceled: root._isPressed = false
        onClicked: root._tap()
    }

    FocusRing {
        id: ring
        target: root
    }

    RXToolTip {
        objectName: "toolTip"
        text: root.label + " (" + root.shortcut + ")"
        visible: root.shortcut !== "" && (mouse.containsMouse || ring.shown)
    }

    // Dies with the button, so an unlock never reaches a button that is gone.
    // Coarse timers may fire a little early; the lock never ends before its full duration.
    Timer {
        id: unlock
        property double lockedAt: 0
        interval: Theme.buttonLockDuration
        onTriggered: {
            const remaining = Theme.buttonLockDuration - (Date.now() - lockedAt)
            if (remaining > 0) {
                interval = remaining
                restart()
                return
            }
            root._isPressed = false
            root._isReady = true
        }
    }
}
