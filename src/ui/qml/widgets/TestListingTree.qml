pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// The panel of all tests on the home page: add and reorder buttons over the list.
Rectangle {
    id: root

    property alias appState: listModel.appState
    property alias alerts: listModel.alerts
    readonly property TestListingModel model: listModel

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
                onPressed: listModel.addTest()

                Icon { name: "add"; size: 16 }
            }
        }

        ScaleButton {
            objectName: "editTestsButton"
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
        appState: root.appState
        alerts: root.alerts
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
        onMoved: (from, gap) => listModel.moveRow(from, gap)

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
                alerts: root.alerts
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
                }
            }
        }
    }
}
