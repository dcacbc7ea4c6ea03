import QtQuick
import Rembrix

// The selected test's card list. Until the application state exists there is never a
// selected test, and this is what the page then shows.
RoutePage {
    id: root

    objectName: "testHomeSubpage"

    ErrorPage {
        anchors.fill: parent
        message: "表示できるテストがありません"
    }
}
