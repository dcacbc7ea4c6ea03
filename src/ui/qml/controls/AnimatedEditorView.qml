import QtQuick
import Rembrix

// The frame of a row in an editable list. In edit mode a drag handle (and, for cards, the
// edit menu) slides in at the left of the row's content; leaving edit mode slides it out.
Item {
    id: root

    default property Item child
    property int index: 0
    property bool inEditMode: false
    // Optional actions: a function, or null. With deleteAction the edit menu is shown, and
    // deleting asks for confirmation first.
    property var deleteAction: null
    property var selectImageAction: null
    property PopupAlertPresenter alerts: null
    // What the handle drags, if the list wants the drag done for it.
    property Item dragTarget: null
    readonly property Item deleteButton: editMenu.deleteButton

    // The handle was pressed: the list starts moving the row at `index` at once. While it is
    // held, dragMoved reports the pointer's height in the window; letting go ends the drag. A
    // gesture taken away (a dialog opens, the window loses focus) cancels it: only a drop moves.
    signal dragStarted(int index)
    signal dragMoved(real sceneY)
    signal dragEnded()
    signal dragCancelled()

    // The controls stay on screen while they slide out.
    property bool _controlsShown: false
    // 0 in place, 1 one full width to the left.
    property real _offset: 1

    readonly property bool _hasMenu: typeof deleteAction === "function"

    implicitHeight: Math.max(controlsArea.height, holder.height) + 10

    function _confirmDeletion() {
        if (!root.alerts) {
            console.warn("AnimatedEditorView: no alert presenter; not deleting")
            return
        }
        root.alerts.showConfirmationDialog(() => root.deleteAction(), { type: "deletion" })
    }

    Component.onCompleted: {
        _controlsShown = inEditMode
        _offset = inEditMode ? 0 : 1
    }

    onInEditModeChanged: {
        if (inEditMode) {
            slideOut.stop()
            _controlsShown = true
            slideIn.restart()
        } else {
            slideIn.stop()
            slideOut.restart()
        }
    }

    Item {
        id: controlsArea
        objectName: "controlsArea"
        width: root._controlsShown ? controls.width : 0
        height: root._controlsShown ? controls.height : 0
        clip: true

        Row {
            id: controls
            objectName: "editControls"
            x: -root._offset * width
            visible: root._controlsShown

            Item {
                width: handle.width
                height: handle.height

                Icon {
                    id: handle
                    objectName: "dragHandle"
                    Accessible.ignored: true
                    name: "drag-handle"
                    size: 16
                }

                MouseArea {
                    anchors.fill: parent
                    drag.target: root.dragTarget
                    cursorShape: Qt.SizeAllCursor
                    // The list around must not take the gesture for a flick.
                    preventStealing: true
                    onPressed: (mouse) => {
                        root.dragStarted(root.index)
                        root.dragMoved(mapToItem(null, mouse.x, mouse.y).y)
                    }
                    onPositionChanged: (mouse) => root.dragMoved(mapToItem(null, mouse.x, mouse.y).y)
                    onReleased: root.dragEnded()
                    onCanceled: root.dragCancelled()
                }
            }

            Item { width: root._hasMenu ? 5 : 0; height: 1 }

            QuestionEditMenu {
                id: editMenu
                objectName: "editMenu"
                visible: root._hasMenu
                width: visible ? implicitWidth : 0
                deleteAction: root._confirmDeletion
                selectImageAction: root.selectImageAction
            }

            Item { width: root._hasMenu ? 15 : 0; height: 1 }
        }
    }

    Item {
        id: holder
        anchors.left: controlsArea.right
        anchors.right: parent.right
        height: root.child ? root.child.height : 0
        children: root.child ? [root.child] : []
    }

    NumberAnimation {
        id: slideIn
        target: root
        property: "_offset"
        from: 1
        to: 0
        duration: Theme.editorSwitchDuration
    }

    NumberAnimation {
        id: slideOut
        target: root
        property: "_offset"
        from: 0
        to: 1
        duration: Theme.editorSwitchDuration
        onFinished: root._controlsShown = false
    }
}
