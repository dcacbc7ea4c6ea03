import QtQuick
import QtQuick.Controls
import Rembrix

// Base of every page that a RouteStackView shows. The view hands each page its route name,
// the route's arguments, its own navigator, the window's root navigator, the window's alert
// presenter and the application state.
FocusScope {
    id: root

    property string routeName
    property var routeArguments: ({})
    property StackNavigator navigator: null
    property StackNavigator rootNavigator: null
    property PopupAlertPresenter alerts: null
    property QtObject appState: null
    // Where the keyboard focus must be for the page's shortcuts: the page holding the pane
    // this page is shown in, or (null) the page itself.
    property Item keyScope: null
    // Takes the keys when the page comes on top while its stack holds them: the answer field
    // of a run, the list of tests at home. Null leaves them with the page itself.
    property Item mainControl: null

    StackView.onActivated: {
        if (root.mainControl && root.StackView.view && root.StackView.view.activeFocus)
            root.mainControl.forceActiveFocus()
    }
}
