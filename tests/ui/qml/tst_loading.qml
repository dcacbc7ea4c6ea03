import QtQuick
import QtTest
import Rembrix

Item {
    id: root
    width: 300
    height: 200

    Component {
        id: spinnerComponent
        LoadingSpinner {}
    }

    Component {
        id: loaderComponent
        StaticLoader { anchors.fill: parent }
    }

    TestCase {
        name: "Loading"
        when: windowShown

        function test_logoBreathesWithTheValue_data() {
            return [
                { tag: "cycle start", value: 0, scale: 1.0 },
                { tag: "quarter", value: 0.25, scale: 0.9 },
                { tag: "middle", value: 0.5, scale: 0.8 },
                { tag: "three quarters", value: 0.75, scale: 0.9 },
                { tag: "cycle end", value: 1, scale: 1.0 },
            ]
        }

        function test_logoBreathesWithTheValue(data) {
            const spinner = createTemporaryObject(spinnerComponent, root, { value: data.value })
            const logo = findChild(spinner, "logo")
            fuzzyCompare(logo.scale, data.scale, 1e-9)
            compare(logo.width, 12)
            compare(spinner.width, 40)
            compare(spinner.height, 40)
            compare(logo.x, 14)
        }

        function test_loaderClockRunsAndStartsAgain() {
            const loader = createTemporaryObject(loaderComponent, root)
            compare(loader.width, root.width)
            compare(loader.radius, 10)
            verify(Qt.colorEqual(loader.color, Qt.rgba(1, 1, 1, 0.3)))
            const spinner = findChild(loader, "spinner")
            let previous = spinner.value
            let wrapped = false
            tryVerify(() => {
                const now = spinner.value
                wrapped = wrapped || now < previous
                previous = now
                return wrapped
            }, Theme.loaderCycleDuration + 1500, "the clock never started a new cycle")
            verify(spinner.value < 0.5)
        }

        // Hidden, it stops: a running animation would keep the window drawing every frame.
        function test_aHiddenLoaderStandsStill() {
            const loader = createTemporaryObject(loaderComponent, root)
            const spinner = findChild(loader, "spinner")
            loader.visible = false
            wait(50)
            const frozen = spinner.value
            wait(Theme.loaderCycleDuration / 4)
            compare(spinner.value, frozen)
            loader.visible = true
            tryVerify(() => spinner.value !== frozen, 1000)
        }
    }
}
