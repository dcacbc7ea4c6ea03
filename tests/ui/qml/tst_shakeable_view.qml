import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 600
    height: 200

    Component {
        id: viewComponent
        ShakeableView {
            width: 500
            height: 40
            RXTextField { width: parent.width; hint: "テスト名" }
        }
    }

    TestCase {
        name: "ShakeableView"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        // Runs one shake to its end; returns the largest shift seen and how long it lasted.
        function watchShake(view) {
            const holder = findChild(view, "holder")
            let largest = 0
            const started = Date.now()
            tryVerify(() => view.shaking, 500, "did not start")
            tryVerify(() => {
                largest = Math.max(largest, holder.x)
                return !view.shaking
            }, Theme.shakeDuration + 1000)
            return { largest, lasted: Date.now() - started, rest: holder.x }
        }

        function test_oneShakeSwingsOnePercentForItsDuration() {
            const view = createTemporaryObject(viewComponent, root)
            view.shake()
            const seen = watchShake(view)
            verify(seen.largest > 0, "never moved")
            verify(seen.largest <= 0.01 * view.width + 1e-9, "moved " + seen.largest)
            verify(seen.lasted >= Theme.shakeDuration - 2, "stopped after " + seen.lasted + " ms")
            compare(seen.rest, 0)
            compare(view._progress, 0)
        }

        function test_eachRequestShakesOnceMore() {
            const view = createTemporaryObject(viewComponent, root)
            for (let attempt = 0; attempt < 3; ++attempt) {
                view.shouldShake = true
                view.shouldShake = false
                const seen = watchShake(view)
                verify(seen.largest > 0, "attempt " + attempt + " did not move")
            }
        }

        function test_removedWhileShakingLeavesNothingPending() {
            const view = createTemporaryObject(viewComponent, root)
            view.shake()
            tryVerify(() => view.shaking, 500)
            view.destroy()
            wait(Theme.shakeDuration + 100)
        }
    }
}
