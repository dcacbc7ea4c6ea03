pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// A stack of pages reached by name. `routes` maps each route name to the Component of its page
// (a RoutePage); `navigator` is what view models move it with.
StackView {
    id: root

    required property var routes
    required property string initialRoute
    property PopupAlertPresenter alerts: null
    property QtObject appState: null
    readonly property alias navigator: navigator
    // The window's navigator, for pages that open whole-window routes from inside a pane.
    property StackNavigator rootNavigator: navigator
    // Handed to every page as its keyScope.
    property Item keyScope: null

    // Pages slide in and out; nothing of them may cross into the panes beside.
    clip: true

    function _page(route: string, routeArguments: var): var {
        return {
            routeName: route,
            routeArguments: routeArguments ?? {},
            navigator: navigator,
            rootNavigator: root.rootNavigator,
            alerts: root.alerts,
            appState: root.appState,
            keyScope: root.keyScope
        }
    }

    StackNavigator {
        id: navigator
        routeNames: Object.keys(root.routes)

        onPushRequested: (route, routeArguments) =>
            root.push(root.routes[route], root._page(route, routeArguments))
        onReplaceRequested: (route, routeArguments) =>
            root.replace(root.currentItem, root.routes[route], root._page(route, routeArguments))
        onPopRequested: (depth) => root.pop(root.get(depth - 1, StackView.ForceLoad))
        onResetRequested: (route, routeArguments) =>
            root.replace(null, root.routes[route], root._page(route, routeArguments))
    }

    Component.onCompleted: navigator.resetRoute(initialRoute)
}
