pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Rembrix

// A row or a column with a fixed gap between neighbouring children and none at the ends.
Item {
    id: root

    enum Alignment { Start, Center, End }

    property int axis: Qt.Horizontal
    property real spacing: 0
    property int mainAlignment: SpacedGroup.Start
    property int crossAlignment: SpacedGroup.Center
    default property list<Item> items

    readonly property bool _horizontal: axis === Qt.Horizontal

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    function _offset(free: real, alignment: int): real {
        if (alignment === SpacedGroup.Center)
            return Math.max(0, free) / 2
        return alignment === SpacedGroup.End ? Math.max(0, free) : 0
    }

    function _crossFlag(): int {
        if (root._horizontal)
            return root.crossAlignment === SpacedGroup.Start ? Qt.AlignTop
                 : root.crossAlignment === SpacedGroup.End ? Qt.AlignBottom : Qt.AlignVCenter
        return root.crossAlignment === SpacedGroup.Start ? Qt.AlignLeft
             : root.crossAlignment === SpacedGroup.End ? Qt.AlignRight : Qt.AlignHCenter
    }

    function _align() {
        for (let i = 0; i < root.items.length; ++i)
            root.items[i].Layout.alignment = root._crossFlag()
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
