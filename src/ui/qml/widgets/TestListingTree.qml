pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// The panel of all tests on the home page: add and reorder buttons over the list. The list
// takes keys too: Up/Down choose a test (in edit mode they move between rows), Ctrl+Up/Down
// move the row in edit mode, Enter goes into the chosen test's pane, F2 renames it and
// Delete deletes it after the confirmation.
Rectangle {
    id: root

    // The home page's model: the list takes its application state and dialogs.
    property alias page: listModel.page
    readonly property TestListingModel model: listModel
    readonly property Item list: list

    // Enter on a chosen test.
    signal openRequested()

    function focusList() {
        list.forceActiveFocus(Qt.TabFocusReason)
    }

    objectName: "listingPanel"
    color: Theme.pale
    radius: Theme.radius
    clip: true

    TestListingModel {
        id: listModel
        objectName: "testListingModel"
    }

    Row {
        id: header
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 20
        spacing: 15

        Item {
            width: 16
            height: 16

            ScaleButton {
                objectName: "addTestButton"
                visible: !listModel.inEditMode
                text: "新しいテスト"
                shortcut: "Ctrl+N"
                onPressed: listModel.addTest()

                Icon { name: "add"; size: 16 }
            }
        }

        ScaleButton {
            objectName: "editTestsButton"
            text: listModel.inEditMode ? "並び順を保存" : "テストを並べ替える"
            shortcut: "Ctrl+L"
            onPressed: listModel.toggleEditing()

            Icon { name: listModel.inEditMode ? "save" : "edit"; size: 16 }
        }
    }

    CardTransferBar {
        id: transferBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        appState: root.page ? root.page.appState : null
        alerts: root.page ? root.page.alerts : null
        canExport: listModel.selectedIndex >= 0 && !listModel.inEditMode
    }

    ReorderableList {
        id: list
        objectName: "testList"
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: transferBar.top
        anchors.bottomMargin: 10
        model: listModel
        topMargin: 10
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: false
        currentIndex: -1
        onMoved: (from, gap) => listModel.moveRow(from, gap)

        Accessible.role: Accessible.List
        Accessible.name: "テスト一覧"

        KeyboardFocus {
            id: listFocus
            target: list
        }

        // Outside edit mode the keys' row is the chosen test.
        function followSelection() {
            if (!listModel.inEditMode || currentIndex < 0 || currentIndex >= count)
                currentIndex = listModel.selectedIndex
        }

        function step(delta: int) {
            const target = Math.max(0, Math.min(count - 1, currentIndex + delta))
            if (count === 0 || target === currentIndex)
                return
            if (listModel.inEditMode)
                currentIndex = target
            else
                listModel.select(target)
        }

        // The row keeps the keys' mark at its new place.
        function moveCurrent(delta: int) {
            const from = currentIndex
            const to = from + delta
            if (!listModel.inEditMode || from < 0 || to < 0 || to >= count)
                return
            listModel.moveRow(from, delta < 0 ? to : to + 1)
            currentIndex = to
        }

        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        onCountChanged: followSelection()

        Connections {
            target: listModel
            function onSelectedIndexChanged() { list.followSelection() }
            function onInEditModeChanged() { list.followSelection() }
            function onModelReset() { list.followSelection() }
        }

        Keys.onPressed: (event) => {
            const control = (event.modifiers & Qt.ControlModifier) !== 0
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                listFocus.keysMoved()
                const delta = event.key === Qt.Key_Up ? -1 : 1
                if (control)
                    moveCurrent(delta)
                else
                    step(delta)
                event.accepted = true
                return
            }
            if (control || listModel.inEditMode || listModel.selectedIndex < 0)
                return
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.openRequested()
                event.accepted = true
            } else if (event.key === Qt.Key_F2) {
                listModel.renameSelected()
                event.accepted = true
            } else if (event.key === Qt.Key_Delete) {
                listModel.deleteSelected()
                event.accepted = true
            }
        }

        delegate: Item {
            id: row

            required property int index
            required property string title
            required property bool isSelected

            objectName: "testRow" + index
            width: ListView.view.width
            height: frame.height
            z: list.dragIndex === index ? 1 : 0

            AnimatedEditorView {
                id: frame
                x: 10
                width: parent.width - 20
                index: row.index
                inEditMode: listModel.inEditMode
                alerts: root.page ? root.page.alerts : null
                transform: Translate { y: list.dragIndex === row.index ? list.dragOffset : 0 }
                onDragStarted: (index) => list.startDrag(index)
                onDragMoved: (sceneY) => list.moveDrag(sceneY)
                onDragEnded: list.endDrag()
                onDragCancelled: list.cancelDrag()

                TestListing {
                    objectName: "testListing"
                    width: parent ? parent.width : 0
                    title: row.title
                    isSelected: row.isSelected
                    onTapped: listModel.select(row.index)

                    FocusRing {
                        target: null
                        condition: listFocus.shown && list.currentIndex === row.index
                    }
                }
            }
        }
    }
}
