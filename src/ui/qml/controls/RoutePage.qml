import QtQuick
import Rembrix

// Base of every page that a RouteStackView shows. The view hands each page its route name,
// the route's arguments, its own navigator and the window's alert presenter.
FocusScope {
    property string routeName
    property var routeArguments: ({})
    property StackNavigator navigator: null
    property PopupAlertPresenter alerts: null
}
