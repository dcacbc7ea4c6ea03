import QtQuick
import Rembrix

// A list whose rows are moved by their drag handles. The dragged row follows the pointer,
// drawn as it is; when it is let go, `moved` reports its old position and the gap it was
// dropped into, counted before the row was taken out.
ListView {
    id: root

    property int dragIndex: -1
    property real dragOffset: 0
    property real _dragStartY: 0

    signal moved(int from, int gap)

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    reuseItems: false

    function startDrag(index) {
        dragIndex = index
        dragOffset = 0
        _dragStartY = -1
        interactive = false
    }

    function moveDrag(sceneY) {
        if (dragIndex < 0)
            return
        if (_dragStartY < 0)
            _dragStartY = sceneY
        dragOffset = sceneY - _dragStartY
    }

    function endDrag() {
        if (dragIndex < 0)
            return
        const from = dragIndex
        const gap = _gapUnder(from)
        dragIndex = -1
        dragOffset = 0
        interactive = true
        if (gap !== from && gap !== from + 1)
            moved(from, gap)
    }

    // The gap nearest the dragged row's middle.
    function _gapUnder(from) {
        const dragged = itemAtIndex(from)
        if (!dragged)
            return from
        const middle = dragged.y + dragOffset + dragged.height / 2
        const target = indexAt(dragged.x + 1, middle)
        // Off every row: above the first or below the last.
        if (target < 0)
            return middle < dragged.y ? 0 : count
        if (target === from)
            return from
        const row = itemAtIndex(target)
        if (!row)
            return from
        return middle < row.y + row.height / 2 ? target : target + 1
    }
}
