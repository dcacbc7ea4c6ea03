pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// The app root: the window, the root navigator with its route table, and the layer in which
// every dialog opens.
ApplicationWindow {
    id: root

    readonly property StackNavigator navigator: rootNavigator.navigator
    readonly property PopupAlertPresenter alerts: alertPresenter
    // The application state every page works on, given by whoever loads the window.
    required property QtObject appState

    objectName: "mainWindow"
    title: "Rembrix"
    x: 100
    y: 100
    width: 1000
    height: 650
    minimumWidth: 800
    minimumHeight: 500
    visible: true
    color: Theme.background
    font.family: Theme.fontFamily
    font.pixelSize: 14
    // The few stock controls (switches, scroll bars) take their colours from the theme too.
    palette.window: Theme.background
    palette.windowText: Theme.dark
    palette.base: Theme.background
    palette.text: Theme.dark
    palette.button: Theme.pale
    palette.buttonText: Theme.dark
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.background

    Behavior on color { ColorAnimation { duration: Theme.themeChangeDuration } }

    // Unsaved edits ask first, and what is being stored is stored before the window goes.
    onClosing: (close) => { close.accepted = closeGuard.mayClose() }

    WindowCloseGuard {
        id: closeGuard
        objectName: "closeGuard"
        appState: root.appState
        alerts: alertPresenter
        onCloseApproved: root.close()
    }

    PopupAlertPresenter {
        id: alertPresenter
        objectName: "alerts"
    }

    RouteStackView {
        id: rootNavigator
        objectName: "rootNavigator"
        anchors.fill: parent
        focus: true
        alerts: alertPresenter
        appState: root.appState
        initialRoute: "/"
        routes: ({
            "/": homePage,
            "/exams/lives": testPage,
            "/exams/full": testPage,
            "/exams/practice": testPage,
            "/exams/result": testResultPage
        })
    }

    BackupNotice {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        appState: root.appState
    }

    AlertLayer {
        presenter: alertPresenter
    }

    Component {
        id: homePage
        HomePage {}
    }

    // The mode of a run is read from its route name; "cards" in its arguments runs those cards
    // alone, unrecorded.
    Component {
        id: testPage
        TestPage {}
    }

    // Reads "questions", "mode", "test", "typed" and "recorded" from its arguments.
    Component {
        id: testResultPage
        TestResultPage {}
    }
}
