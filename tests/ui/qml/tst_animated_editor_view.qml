import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 600
    height: 400

    property var deleted: []

    PopupAlertPresenter { id: presenter }
    AlertLayer { presenter: presenter }

    Component {
        id: rowComponent
        AnimatedEditorView {
            width: 400
            alerts: presenter
            Rectangle { objectName: "content"; width: parent.width; height: 40; color: Theme.pale }
        }
    }

    function visibleNamed(item, name) {
        if (!item || !item.visible)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = visibleNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        id: test
        name: "AnimatedEditorView"
        when: windowShown

        function dialogButton(name) {
            return root.visibleNamed(root.Window.contentItem, name)
        }

        function contentX(row) {
            return findChild(row, "content").mapToItem(row, 0, 0).x
        }

        function test_recreatedRowShowsItsControlsAtOnce_data() {
            return [
                { tag: "listing row in edit mode", edit: true, withDelete: false, menu: false },
                { tag: "card row in edit mode", edit: true, withDelete: true, menu: true },
                { tag: "row outside edit mode", edit: false, withDelete: true, menu: false },
            ]
        }

        function test_recreatedRowShowsItsControlsAtOnce(data) {
            const row = createTemporaryObject(rowComponent, root, {
                inEditMode: data.edit, deleteAction: data.withDelete ? () => {} : null
            })
            const controls = findChild(row, "editControls")
            const handle = findChild(row, "dragHandle")
            compare(controls.visible, data.edit)
            if (data.edit)
                compare(controls.x, 0)
            compare(findChild(row, "editMenu").visible, data.menu)
            let expected = 0
            if (data.edit)
                expected = data.menu ? handle.width + 5 + findChild(row, "editMenu").width + 15 : handle.width
            compare(contentX(row), expected)
            compare(handle.width, 16)
            compare(row.height, 40 + 10)
        }

        function test_editModeSlidesControlsInAndOut() {
            const row = createTemporaryObject(rowComponent, root, { deleteAction: () => {} })
            const controls = findChild(row, "editControls")
            compare(contentX(row), 0)

            row.inEditMode = true
            const entered = Date.now()
            verify(controls.visible)
            verify(controls.x < 0, "no slide in")
            verify(contentX(row) > 0, "the content waits for the slide")
            tryCompare(controls, "x", 0, Theme.editorSwitchDuration + 1000)
            // The animation clock starts at the last frame, which may lie a frame or more before
            // the change: half the duration still tells a slide from a jump.
            verify(Date.now() - entered >= Theme.editorSwitchDuration / 2)

            row.inEditMode = false
            const left = Date.now()
            verify(controls.visible, "controls vanished instead of sliding out")
            tryVerify(() => controls.x < 0, 500)
            tryVerify(() => !controls.visible, Theme.editorSwitchDuration + 1000)
            verify(Date.now() - left >= Theme.editorSwitchDuration / 2)
            compare(contentX(row), 0)
        }

        function test_handlePressStartsTheDragOfItsRow() {
            const row = createTemporaryObject(rowComponent, root, { inEditMode: true, index: 4 })
            const spy = createTemporaryObject(spyComponent, test, { target: row, signalName: "dragStarted" })
            mousePress(findChild(row, "dragHandle"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 4)
            mouseRelease(findChild(row, "dragHandle"))
        }

        function test_deleteAsksFirst_data() {
            return [
                { tag: "キャンセル", button: "cancelButton", deletes: false },
                { tag: "削除する", button: "confirmButton", deletes: true },
            ]
        }

        function test_deleteAsksFirst(data) {
            let dialogOpenWhenDeleted = null
            const row = createTemporaryObject(rowComponent, root, {
                inEditMode: true,
                deleteAction: () => { dialogOpenWhenDeleted = dialogButton("confirmButton") !== null }
            })
            mouseClick(findChild(row, "deleteButton"))
            tryVerify(() => dialogButton(data.button) !== null, 1000, "no confirmation")
            compare(dialogButton("dialogTitle").text, "削除しますか？")
            compare(dialogButton("description").text, "復元は不可能になります。")
            compare(dialogButton("confirmButton").label, "削除する")
            compare(dialogOpenWhenDeleted, null)

            mouseClick(dialogButton(data.button))
            tryVerify(() => dialogButton("confirmButton") === null, 1000)
            compare(dialogOpenWhenDeleted, data.deletes ? false : null)
        }

        function test_imageButtonNeedsItsAction() {
            let picked = 0
            const without = createTemporaryObject(rowComponent, root, { inEditMode: true, deleteAction: () => {} })
            mouseClick(findChild(without, "imageButton"))
            compare(findChild(without, "imageButton").isEnabled, false)

            const withAction = createTemporaryObject(rowComponent, root, {
                y: 100, inEditMode: true, deleteAction: () => {}, selectImageAction: () => { picked++ }
            })
            mouseClick(findChild(withAction, "imageButton"))
            compare(picked, 1)
            compare(dialogButton("confirmButton"), null)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
