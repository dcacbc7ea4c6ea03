import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 300
    height: 300

    Component {
        id: buttonComponent
        ScaleButton {
            property int calls: 0
            x: 100
            y: 100
            onPressed: calls++
            Icon { name: "add"; size: 40 }
        }
    }

    TestCase {
        name: "ScaleButton"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function test_scaleFollowsTheClock_data() {
            return [
                { tag: "start", progress: 0, scale: 1.0 },
                { tag: "quarter", progress: 0.25, scale: 0.9 },
                { tag: "middle", progress: 0.5, scale: 0.8 },
                { tag: "three quarters", progress: 0.75, scale: 0.9 },
                { tag: "end", progress: 1, scale: 1.0 },
            ]
        }

        function test_scaleFollowsTheClock(data) {
            const button = createTemporaryObject(buttonComponent, root)
            button._progress = data.progress
            fuzzyCompare(findChild(button, "holder").scale, data.scale, 1e-9)
        }

        function test_pressDipsAndSpringsBack() {
            const button = createTemporaryObject(buttonComponent, root)
            const holder = findChild(button, "holder")
            mousePress(button)
            const pressed = Date.now()
            tryVerify(() => holder.scale < 0.85, Theme.scaleDipDuration + 500, "no dip")
            tryVerify(() => button._progress === 1, Theme.scaleDipDuration + 1000)
            compare(holder.scale, 1)
            verify(Date.now() - pressed >= Theme.scaleDipDuration - 2)
            mouseRelease(button)
            compare(button.calls, 1)
        }

        function test_tapDoesNotWaitForTheDip() {
            const button = createTemporaryObject(buttonComponent, root)
            mouseClick(button)
            compare(button.calls, 1)
            verify(button._progress < 1, "the dip was already over")
        }

        function test_newPressRestartsFromFullSize() {
            const button = createTemporaryObject(buttonComponent, root)
            const holder = findChild(button, "holder")
            mousePress(button)
            tryVerify(() => button._progress > 0.6, Theme.scaleDipDuration + 500)
            mouseRelease(button)
            mousePress(button)
            verify(button._progress < 0.3, "restarted at " + button._progress)
            verify(holder.scale > 0.88)
            mouseRelease(button)
            compare(button.calls, 2)
        }

        function test_disabledNeitherDipsNorCalls() {
            const button = createTemporaryObject(buttonComponent, root, { isEnabled: false })
            mouseClick(button)
            wait(Theme.scaleDipDuration / 2)
            compare(button._progress, 0)
            compare(findChild(button, "holder").scale, 1)
            compare(button.calls, 0)
        }

        // Disabled while it still has the focus (the card flipped under it): keys do nothing.
        function test_disabledIgnoresKeysEvenWithFocus() {
            const button = createTemporaryObject(buttonComponent, root)
            button.forceActiveFocus()
            verify(button.activeFocus)
            keyClick(Qt.Key_Space)
            compare(button.calls, 1)
            button.isEnabled = false
            verify(button.activeFocus)
            keyClick(Qt.Key_Space)
            wait(Theme.scaleDipDuration)
            compare(button.calls, 1)
        }
    }
}
