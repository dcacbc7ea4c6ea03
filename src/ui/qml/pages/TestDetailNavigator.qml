pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// The right pane of the home page: the selected test's own pages, reached by name. Tab keeps
// the focus inside the page on top.
RouteStackView {
    id: root

    objectName: "testDetailNavigator"
    initialRoute: "test_detail/home"
    routes: ({
        "test_detail/home": homeSubpage,
        "test_detail/stats": statsSubpage,
        "test_detail/settings": settingsSubpage
    })

    TabFocusLoop {
        scope: root.currentItem
    }

    // Escape leaves the subpage on top, as its back button does.
    PageShortcut {
        page: root.currentItem
        sequence: "Escape"
        available: root.depth > 1 && !root.busy
        onActivated: root.navigator.pop()
    }

    Component {
        id: homeSubpage
        TestHomeSubpage {}
    }

    Component {
        id: statsSubpage
        TestStatsSubpage {}
    }

    Component {
        id: settingsSubpage
        TestSettingsSubpage {}
    }
}
