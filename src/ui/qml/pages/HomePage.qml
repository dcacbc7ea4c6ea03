import QtQuick
import QtQuick.Controls
import Rembrix

// Route "/": once the tests are loaded, the list of tests on the left and the selected test's
// pages on the right. The keys start in the list; the pane's pages answer their shortcuts
// while the focus is anywhere on this page.
RoutePage {
    id: root

    objectName: "homePage"

    // The page's own model, which the list of tests serves.
    readonly property HomePageModel pageModel: model

    // Back from a run or anything else pushed over it, the keys are in the list again.
    mainControl: panes.item ? panes.item.listing.list : null

    // Takes the keys to the first control of `page`, as a Tab would.
    function focusFirstIn(page: Item) {
        const first = page ? page.nextItemInFocusChain(true) : null
        for (let item = first; item; item = item.parent) {
            if (item === page) {
                first.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+N"
        available: panes.item !== null && !panes.item.listing.model.inEditMode
        onActivated: panes.item.listing.model.addTest()
    }

    PageShortcut {
        page: root
        sequence: "Ctrl+L"
        available: panes.item !== null
        onActivated: {
            panes.item.listing.model.toggleEditing()
            panes.item.listing.focusList()
        }
    }

    HomePageModel {
        id: model
        objectName: "homePageModel"
        appState: root.appState
        alerts: root.alerts
        navigator: root.navigator
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        visible: model.status === HomePageModel.Loading

        StaticLoader {
            objectName: "homeLoader"
            anchors.fill: parent
        }
    }

    ErrorPage {
        objectName: "homeErrorPage"
        anchors.fill: parent
        margin: 20
        visible: model.status === HomePageModel.Failed
        message: "エラーが発生しました"
    }

    Loader {
        id: panes
        anchors.fill: parent
        active: model.status === HomePageModel.Loaded
        focus: true
        sourceComponent: Item {
            readonly property alias listing: listing

            TestListingTree {
                id: listing
                x: 20
                y: 20
                width: 220
                height: parent.height - 40
                page: root.pageModel
                onOpenRequested: root.focusFirstIn(detail.currentItem)
            }

            TestDetailNavigator {
                id: detail
                objectName: "testDetailNavigator"
                anchors.left: listing.right
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.top: parent.top
                anchors.topMargin: 20
                anchors.bottom: parent.bottom
                alerts: root.alerts
                appState: root.appState
                rootNavigator: root.navigator
                keyScope: root
            }
        }
    }
}
