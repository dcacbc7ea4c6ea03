import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 400
    height: 300

    property int removals: 0

    Component {
        id: buttonComponent
        RXButton {
            property int calls: 0
            x: 100
            y: 100
            label: "決定"
            onPressed: calls++
        }
    }

    // A button whose action removes it, as "了解" removes its dialog.
    Component {
        id: selfRemovingComponent
        Item {
            id: holder
            property alias button: button
            Component.onDestruction: root.removals++
            RXButton {
                id: button
                label: "了解"
                onPressed: holder.destroy()
            }
        }
    }

    TestCase {
        name: "RXButton"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function makeButton(properties) {
            const button = createTemporaryObject(buttonComponent, root, properties ?? {})
            verify(button)
            return button
        }

        function test_secondTapWithinTheLockIsIgnored_data() {
            return [
                { tag: "at once", gap: 0, calls: 1 },
                { tag: "50 ms apart", gap: 50, calls: 1 },
                { tag: "200 ms apart", gap: 200, calls: 2 },
            ]
        }

        function test_secondTapWithinTheLockIsIgnored(data) {
            const button = makeButton()
            mouseClick(button)
            const first = Date.now()
            if (data.gap > 0)
                wait(data.gap)
            const gap = Date.now() - first
            if (data.calls === 1 && gap >= Theme.buttonLockDuration)
                skip("the pause of " + data.gap + " ms took " + gap + " ms")
            mouseClick(button)
            compare(button.calls, data.calls)
        }

        function test_lockLastsItsDurationThenIdles() {
            const button = makeButton()
            mouseClick(button)
            const tapped = Date.now()
            compare(button.calls, 1)
            compare(button._isReady, false)
            compare(button._isPressed, true)
            tryVerify(() => button._isReady, Theme.buttonLockDuration + 1000)
            verify(Date.now() - tapped >= Theme.buttonLockDuration,
                   "unlocked after " + (Date.now() - tapped) + " ms")
            compare(button._isPressed, false)
            mouseClick(button)
            compare(button.calls, 2)
        }

        function test_fillShowsWhileHeldAndNeverDuringTheLock() {
            const button = makeButton()
            const frame = findChild(button, "frame")
            mousePress(button)
            tryVerify(() => Math.abs(frame.color.a - 0.2) < 0.01, 1000, "held button shows no fill")
            mouseRelease(button)
            // Tapped: locked, and the fill fades away although the button is marked pressed.
            tryVerify(() => frame.color.a < 0.01, 1000)
            compare(button.calls, 1)
        }

        function test_pressDraggedOffCallsNothing() {
            const button = makeButton()
            const frame = findChild(button, "frame")
            mousePress(button)
            tryVerify(() => frame.color.a > 0.15, 1000)
            mouseMove(button, button.width + 60, button.height + 60)
            mouseRelease(button, button.width + 60, button.height + 60)
            compare(button._isPressed, false)
            tryVerify(() => frame.color.a < 0.01, 1000)
            compare(button.calls, 0)
            compare(button._isReady, true)
        }

        function test_disabledButtonIgnoresTapsAndLooksFaint() {
            const button = makeButton({ isEnabled: false })
            const frame = findChild(button, "frame")
            const caption = findChild(button, "caption")
            mousePress(button)
            wait(Theme.buttonFadeDuration + 20)
            compare(frame.color.a, 0)
            mouseRelease(button)
            compare(button.calls, 0)
            for (const ink of [frame.border.color, caption.color]) {
                fuzzyCompare(ink.a, 0.3, 0.01)
                verify(Qt.colorEqual(Qt.rgba(ink.r, ink.g, ink.b, 1), Theme.dark))
            }
            verify(!button.activeFocusOnTab)
        }

        function test_enabledLookIsTheBackgroundColour() {
            const button = makeButton()
            verify(Qt.colorEqual(findChild(button, "frame").border.color, Theme.background))
            verify(Qt.colorEqual(findChild(button, "caption").color, Theme.background))
            compare(findChild(button, "frame").radius, 10)
            compare(findChild(button, "frame").border.width, 2)
        }

        function test_keyboardTapObeysTheLock() {
            const button = makeButton()
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(button.calls, 1)
        }

        function test_buttonRemovedByItsActionLeavesNothingPending() {
            const holder = createTemporaryObject(selfRemovingComponent, root)
            const before = root.removals
            mouseClick(holder.button)
            tryCompare(root, "removals", before + 1, 1000)
            // The unlock would have fired by now; any touch of the gone button would warn.
            wait(Theme.buttonLockDuration + 100)
        }
    }
}
