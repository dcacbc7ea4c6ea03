import QtQuick
import QtQuick.Templates as T
import Rembrix

// The app's one-line text field: underlined, with a faded hint. Enter submits the text, except
// while an input method is composing: then the Enter only confirms the conversion.
T.TextField {
    id: root

    property string hint

    signal submitted(string text)

    color: Theme.dark
    font: Theme.bodyMedium
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 10
    implicitWidth: 200
    implicitHeight: contentHeight + topPadding + bottomPadding
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    clip: true
    selectionColor: Theme.withAlpha(root.color, 0.3)
    selectedTextColor: root.color

    function _submit(event: KeyEvent) {
        event.accepted = true
        if (root.preeditText.length > 0) {
            Qt.inputMethod.commit()
            return
        }
        root.submitted(root.text)
    }

    Accessible.name: hint

    Keys.onReturnPressed: (event) => root._submit(event)
    Keys.onEnterPressed: (event) => root._submit(event)

    Text {
        id: hintText
        objectName: "hint"
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        text: root.hint
        font: root.font
        color: Theme.withAlpha(root.color, 0.4)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: root.length === 0 && root.preeditText.length === 0
    }

    // The stock cursor is black; on the accent dialogs it must take the text's colour.
    // It blinks by a timer, not an animation: a running animation would keep the window
    // drawing every frame while the field waits for input.
    cursorDelegate: Rectangle {
        id: cursor
        objectName: "cursor"
        width: 1.5
        color: root.color
        visible: root.cursorVisible
        opacity: 1

        Timer {
            interval: 500
            repeat: true
            running: root.cursorVisible
            onRunningChanged: cursor.opacity = 1
            onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
        }
    }

    background: Item {
        FocusRing {
            target: root
        }

        Rectangle {
            objectName: "underline"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 2
            color: root.enabled ? root.color : Theme.withAlpha(root.color, 0.4)
        }
    }
}
