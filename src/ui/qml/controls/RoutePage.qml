import QtQuick
import Rembrix

// Base of every page that a RouteStackView shows. The view hands each page its route name,
// the route's arguments, its own navigator, the window's root navigator, the window's alert
// presenter and the application state (null: the process's own).
FocusScope {
    property string routeName
    property var routeArguments: ({})
    property StackNavigator navigator: null
    property StackNavigator rootNavigator: null
    property PopupAlertPresenter alerts: null
    property QtObject appState: null
}
