import QtQuick
import Rembrix

// A list whose rows are moved by their drag handles. The dragged row follows the pointer,
// drawn as it is; when it is let go, `moved` reports its old position and the gap it was
// dropped into, counted before the row was taken out. Held near the top or bottom edge, the
// list scrolls under it, so that a row can travel past the visible part in one move.
ListView {
    id: root

    property int dragIndex: -1
    property real dragOffset: 0
    property real _dragStartY: 0
    // Pixels scrolled per tick while the pointer is held near an edge; 0 elsewhere.
    property real _scrollStep: 0
    readonly property real _edge: 40

    signal moved(int from, int gap)

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    reuseItems: false

    // Where the dragged row stood when the drag began: once the list has scrolled far, its
    // own delegate may be gone, and the drop is still measured from here.
    property real _dragRowY: 0
    property real _dragRowHeight: 0

    property int _restingCacheBuffer: 0

    function startDrag(index) {
        _restingCacheBuffer = cacheBuffer
        const row = itemAtIndex(index)
        _dragRowY = row ? row.y : 0
        _dragRowHeight = row ? row.height : 0
        dragIndex = index
        dragOffset = 0
        _scrolled = 0
        _dragStartY = -1
        interactive = false
    }

    function moveDrag(sceneY) {
        if (dragIndex < 0)
            return
        if (_dragStartY < 0)
            _dragStartY = sceneY
        dragOffset = sceneY - _dragStartY + _scrolled
        const y = mapFromItem(null, 0, sceneY).y
        const speed = 20
        _scrollStep = y < _edge ? -speed * (1 - Math.max(y, 0) / _edge)
                    : y > height - _edge ? speed * (1 - Math.max(height - y, 0) / _edge)
                    : 0
    }

    function endDrag() {
        if (dragIndex < 0)
            return
        const from = dragIndex
        const gap = _gapUnder(from)
        _finishDrag()
        if (gap !== from && gap !== from + 1)
            moved(from, gap)
    }

    // The gesture was taken away before a drop: the row goes back to its place.
    function cancelDrag() {
        if (dragIndex >= 0)
            _finishDrag()
    }

    // How far the list has scrolled under the dragged row since the drag began.
    property real _scrolled: 0

    function _finishDrag() {
        cacheBuffer = _restingCacheBuffer
        dragIndex = -1
        dragOffset = 0
        _scrolled = 0
        _scrollStep = 0
        interactive = true
    }

    // Runs only while a row is held near an edge.
    Timer {
        interval: 16
        repeat: true
        running: root.dragIndex >= 0 && root._scrollStep !== 0
        onTriggered: {
            // The held row's own delegate holds the pointer's grab: the list keeps it while it
            // scrolls away from it, together with the rows in between.
            root.cacheBuffer = Math.max(root._restingCacheBuffer,
                                        Math.ceil(Math.abs(root._scrolled) + Math.abs(root._scrollStep) + root.height))
            const before = root.contentY
            const top = root.originY - root.topMargin
            const bottom = top + Math.max(root.topMargin + root.contentHeight + root.bottomMargin - root.height, 0)
            root.contentY = Math.min(Math.max(before + root._scrollStep, top), bottom)
            const moved = root.contentY - before
            root._scrolled += moved
            root.dragOffset += moved
        }
    }

    // The gap nearest the dragged row's middle.
    function _gapUnder(from) {
        if (_dragRowHeight <= 0)
            return from
        const middle = _dragRowY + dragOffset + _dragRowHeight / 2
        const target = indexAt(contentX + 1, middle)
        // Off every row: above the first or below the last.
        if (target < 0)
            return middle < _dragRowY ? 0 : count
        if (target === from)
            return from
        const row = itemAtIndex(target)
        if (!row)
            return from
        return middle < row.y + row.height / 2 ? target : target + 1
    }
}
