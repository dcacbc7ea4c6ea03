pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Rembrix

// A row or a column with a fixed gap between neighbouring children and none at the ends.
Item {
    id: root

    // Not Start/Center/End: Item already has a Center (its transform origin).
    enum Alignment { AlignStart, AlignCenter, AlignEnd }

    property int axis: Qt.Horizontal
    property real spacing: 0
    property int mainAlignment: SpacedGroup.AlignStart
    property int crossAlignment: SpacedGroup.AlignCenter
    default property list<Item> items

    readonly property bool _horizontal: axis === Qt.Horizontal

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    function _offset(free: real, alignment: int): real {
        if (alignment === SpacedGroup.AlignCenter)
            return Math.max(0, free) / 2
        return alignment === SpacedGroup.AlignEnd ? Math.max(0, free) : 0
    }

    function _crossFlag(): int {
        if (root._horizontal)
            return root.crossAlignment === SpacedGroup.AlignStart ? Qt.AlignTop
                 : root.crossAlignment === SpacedGroup.AlignEnd ? Qt.AlignBottom : Qt.AlignVCenter
        return root.crossAlignment === SpacedGroup.AlignStart ? Qt.AlignLeft
             : root.crossAlignment === SpacedGroup.AlignEnd ? Qt.AlignRight : Qt.AlignHCenter
    }

    function _align() {
        for (let i = 0; i < root.items.length; ++i) {
            if (root.items[i])
                root.items[i].Layout.alignment = root._crossFlag()
        }
    }

    onItemsChanged: _align()
    onAxisChanged: _align()
    onCrossAlignmentChanged: _align()
    Component.onCompleted: _align()

    GridLayout {
        id: grid
        objectName: "grid"
        flow: root._horizontal ? GridLayout.LeftToRight : GridLayout.TopToBottom
        rows: root._horizontal ? 1 : Math.max(1, root.items.length)
        columns: root._horizontal ? Math.max(1, root.items.length) : 1
        columnSpacing: root._horizontal ? root.spacing : 0
        rowSpacing: root._horizontal ? 0 : root.spacing
        x: root._horizontal ? root._offset(root.width - implicitWidth, root.mainAlignment) : 0
        y: root._horizontal ? 0 : root._offset(root.height - implicitHeight, root.mainAlignment)
        width: root._horizontal ? implicitWidth : root.width
        height: root._horizontal ? root.height : implicitHeight
        children: root.items
    }
}
