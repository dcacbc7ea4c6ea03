import QtQuick
import Rembrix

// Route "/": once the tests are loaded, the list of tests on the left and the selected test's
// pages on the right.
RoutePage {
    id: root

    objectName: "homePage"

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
            TestListingTree {
                id: listing
                x: 20
                y: 20
                width: 220
                height: parent.height - 40
                appState: root.appState
                alerts: root.alerts
            }

            TestDetailNavigator {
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
                focus: true
            }
        }
    }
}
